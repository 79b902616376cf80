"""The printed sheet as the capture steps hand it on, and its units.

A sheet is the share of every page pixel's area that toner covers (float32,
0 = bare paper, 1 = fully covered), rows by columns at the page's resolution,
together with the creases a fold left on it. The capture devices turn it into
light with the reflectance of the paper and of the toner.
"""

import dataclasses

import numpy as np

# The pattern page's resolution, pixels per inch (kPageDpi of the page
# geometry): every page raster the capture starts from is at this resolution.
PAGE_DPI = 600
UM_PER_INCH = 25400.0
UM_PER_MM = 1000.0
# One page pixel, about 42.3 um.
PAGE_PITCH_UM = UM_PER_INCH / PAGE_DPI


def um_to_page_px(um):
    """A length in micrometres as page pixels."""
    return um / PAGE_PITCH_UM


@dataclasses.dataclass
class Crease:
    """A fold line across the sheet and its faint shadow.

    axis: "horizontal" (the line runs along a row) or "vertical" (along a
    column); at_px: the row or column, page pixels from the top or left edge;
    depth: the share of the light the shadow takes at its middle (0..1);
    sigma_px: the shadow's half width (Gaussian sigma, page pixels).
    """

    axis: str
    at_px: float
    depth: float
    sigma_px: float


@dataclasses.dataclass
class Sheet:
    """Toner coverage (float32, rows x columns at PAGE_DPI, 0..1) and creases."""

    coverage: np.ndarray
    creases: list = dataclasses.field(default_factory=list)

    @property
    def height_px(self):
        return self.coverage.shape[0]

    @property
    def width_px(self):
        return self.coverage.shape[1]


def crease_light(sheet):
    """The share of the light left by the creases' shadows, as a factor per
    row and a factor per column (float32; their outer product is the sheet's)."""
    rows = np.ones(sheet.height_px, np.float32)
    columns = np.ones(sheet.width_px, np.float32)
    for crease in sheet.creases:
        line = rows if crease.axis == "horizontal" else columns
        distance = np.arange(line.size, dtype=np.float32) - np.float32(crease.at_px)
        line *= 1 - crease.depth * np.exp(-0.5 * (distance / crease.sigma_px) ** 2)
    return rows, columns


def sheet_reflectance(sheet, paper, toner):
    """The light the sheet sends back under even lighting, as a share of the
    light falling on it (float32): bare paper reflects `paper`, full toner
    `toner`, a pixel partly covered the mean of the two by area, and the
    creases' shadows take their share."""
    light = np.float32(paper) - np.float32(paper - toner) * sheet.coverage
    rows, columns = crease_light(sheet)
    if sheet.creases:
        light *= rows[:, None]
        light *= columns[None, :]
    return light
