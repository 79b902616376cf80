"""What happens to the sheet between the printer and the capture: a piece
cut out, an edge torn off, a fold that leaves the sheet's two halves at a
small angle when it is opened on the glass.

Each cut is one entry of a list, applied in order:
  {"keep": [left, top, right, bottom]}  shares of the sheet's width and height
  {"tear": {...}}                       TEAR_DEFAULTS
  {"fold": {...}}                       FOLD_DEFAULTS
"""

import cv2
import numpy as np

from settings import checked
from sheet import PAGE_DPI, Crease, Sheet, um_to_page_px

TEAR_DEFAULTS = {
    "axis": "vertical",    # "vertical": the tear runs down the sheet; "horizontal": across it
    "at": 0.5,             # where, as a share of the sheet's width (or height)
    "keep": "before",      # "before": the left (or top) part stays; "after": the other
    "wander_um": 1500.0,   # how far the torn edge wanders over an inch (random walk)
    "fuzz_um": 80.0,       # the fibres' jagged edge on top of it
    "outside": "crop",     # "crop": the sheet ends at the tear; "white": the torn-off part is blank paper
}
FOLD_DEFAULTS = {
    "axis": "horizontal",  # the fold line runs along a row ("vertical": along a column)
    "at": 0.5,             # where, as a share of the sheet's height (or width)
    "angle_deg": 0.5,      # the second part turned against the first, about the fold's middle
    "crease_depth": 0.08,  # share of the light the crease's shadow takes at its middle
    "crease_um": 400.0,    # the shadow's half width (Gaussian sigma)
}


def keep_rectangle(sheet, box):
    """The piece of the sheet inside box = [left, top, right, bottom] (shares)."""
    left, top, right, bottom = box
    if not (0 <= left < right <= 1 and 0 <= top < bottom <= 1):
        raise ValueError(f"keep: {box} is not a rectangle inside the sheet")
    rows = slice(round(top * sheet.height_px), round(bottom * sheet.height_px))
    columns = slice(round(left * sheet.width_px), round(right * sheet.width_px))
    creases = []
    for crease in sheet.creases:
        start = rows.start if crease.axis == "horizontal" else columns.start
        creases.append(Crease(crease.axis, crease.at_px - start, crease.depth, crease.sigma_px))
    return Sheet(np.ascontiguousarray(sheet.coverage[rows, columns]), creases)


def torn_edge(length_px, at_px, params, rng):
    """Where the torn edge lies along the sheet, one position per page pixel
    along the tear (float32): a random walk about `at_px` with a jagged fuzz."""
    step = um_to_page_px(params["wander_um"]) / np.sqrt(PAGE_DPI)
    walk = np.cumsum(rng.normal(0, step, length_px)).astype(np.float32)
    walk -= walk.mean()
    fuzz = rng.normal(0, um_to_page_px(params["fuzz_um"]), length_px).astype(np.float32)
    return at_px + walk + cv2.GaussianBlur(fuzz.reshape(1, -1), (0, 0), 2).reshape(-1)


def tear(sheet, params, rng):
    """The sheet torn along one axis: the part beyond the torn edge blank, or cut off."""
    params = checked(params, TEAR_DEFAULTS, "tear")
    coverage = sheet.coverage if params["axis"] == "vertical" else sheet.coverage.T
    edge = torn_edge(coverage.shape[0], params["at"] * coverage.shape[1], params, rng)
    across = np.arange(coverage.shape[1], dtype=np.float32)[None, :]
    beyond = across > edge[:, None] if params["keep"] == "before" else across < edge[:, None]
    coverage = np.where(beyond, np.float32(0), coverage)
    creases = list(sheet.creases)
    if params["outside"] == "crop":
        if params["keep"] == "before":
            end = min(coverage.shape[1], int(np.ceil(edge.max())) + 1)
            coverage = coverage[:, :end]
        else:
            start = max(0, int(np.floor(edge.min())))
            coverage = coverage[:, start:]
            shifted = "vertical" if params["axis"] == "vertical" else "horizontal"
            creases = [Crease(c.axis, c.at_px - start if c.axis == shifted else c.at_px, c.depth, c.sigma_px)
                       for c in creases]
    elif params["outside"] != "white":
        raise ValueError(f'tear.outside: "{params["outside"]}" is neither "crop" nor "white"')
    if params["axis"] == "horizontal":
        coverage = coverage.T
    return Sheet(np.ascontiguousarray(coverage), creases)


def fold(sheet, params):
    """The sheet folded and opened again: the part after the fold line turned
    by `angle_deg` about the line's middle, and the crease's shadow."""
    params = checked(params, FOLD_DEFAULTS, "fold")
    horizontal = params["axis"] == "horizontal"
    at_px = params["at"] * (sheet.height_px if horizontal else sheet.width_px)
    centre = (sheet.width_px / 2, at_px) if horizontal else (at_px, sheet.height_px / 2)
    turn = cv2.getRotationMatrix2D(centre, -params["angle_deg"], 1.0)
    turned = cv2.warpAffine(sheet.coverage, turn, (sheet.width_px, sheet.height_px), flags=cv2.INTER_LINEAR,
                            borderMode=cv2.BORDER_CONSTANT, borderValue=0)
    first = int(np.ceil(at_px))
    coverage = sheet.coverage.copy()
    if horizontal:
        coverage[first:] = turned[first:]
    else:
        coverage[:, first:] = turned[:, first:]
    crease = Crease(params["axis"], at_px, params["crease_depth"], um_to_page_px(params["crease_um"]))
    return Sheet(coverage, sheet.creases + [crease])


def cut_sheet(sheet, cuts, rng):
    """The sheet after every cut in `cuts`, in order."""
    for cut in cuts:
        if len(cut) != 1:
            raise ValueError(f"cuts: each cut is one of keep, tear and fold, not {sorted(cut)}")
        (kind, params), = cut.items()
        if kind == "keep":
            sheet = keep_rectangle(sheet, params)
        elif kind == "tear":
            sheet = tear(sheet, params, rng)
        elif kind == "fold":
            sheet = fold(sheet, params)
        else:
            raise ValueError(f'cuts: "{kind}" is not a cut (keep, tear, fold)')
    return sheet
