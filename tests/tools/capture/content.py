"""What a document prints over the pattern: body text, solid black areas
and a halftoned photo, each drawn black into the 1-bit page raster (True =
toner) as the printer lays both in one pass."""

import cv2
import numpy as np

from sheet import PAGE_DPI

DEFAULTS = {
    "text_share": 0.0,     # share of the page's area under lines of body text
    "solid_share": 0.0,    # share of the page's area in one solid black rectangle
    "photo_share": 0.0,    # share of the page's area in one halftoned photo
    "photo_screen": "bayer",  # "bayer": 8 x 8 ordered dither; "cluster": 45-degree clustered dots
}

MARGIN_IN = 0.4            # the text's left, right and top margins
LINE_PITCH_IN = 0.19       # body text of 10 to 11 points on its usual leading
X_HEIGHT_SHARE = 0.5       # x-height as a share of the line pitch
STEM_SHARE = 0.13          # a letter's stroke width as a share of the x-height
ADVANCE_SHARE = 1.0        # a letter's advance as a share of the x-height
NARROW_ADVANCE_SHARE = 0.45  # the same for the narrow letters (l, i)
WORD_SPACE_SHARE = 0.45    # the space between words as a share of the x-height
# Word lengths in letters and how often each comes (roughly running text).
WORD_LENGTHS = np.arange(1, 12)
WORD_LENGTH_WEIGHTS = np.array([3, 16, 20, 16, 12, 10, 8, 6, 4, 3, 2], float)

# An 8 x 8 Bayer matrix: the order in which an ordered dither blackens the
# 64 pixels of its cell as the grey darkens.
BAYER_8 = np.array([
    [0, 32, 8, 40, 2, 34, 10, 42],
    [48, 16, 56, 24, 50, 18, 58, 26],
    [12, 44, 4, 36, 14, 46, 6, 38],
    [60, 28, 52, 20, 62, 30, 54, 22],
    [3, 35, 11, 43, 1, 33, 9, 41],
    [51, 19, 59, 27, 49, 17, 57, 25],
    [15, 47, 7, 39, 13, 45, 5, 37],
    [63, 31, 55, 23, 61, 29, 53, 21],
])
CLUSTER_CELL_PX = 8        # the clustered screen's cell: 106 lines per inch at 45 degrees
# The photo's tones are spread evenly over this range of coverage, so that its
# lighter half lies under 50 % grey.
PHOTO_COVERAGE = (0.03, 0.97)


def draw_letter(canvas, x, baseline, x_height, rng):
    """One letter-like shape with its left edge at x on the baseline: an n, o,
    e, p (descender), l (ascender) or i, of stems `STEM_SHARE` of the
    x-height. Returns its advance."""
    stem = max(1, round(STEM_SHARE * x_height))
    top = baseline - x_height
    kind = rng.choice(6, p=[0.28, 0.2, 0.2, 0.1, 0.14, 0.08])

    def fill(x0, y0, x1, y1, ink=1):
        cv2.rectangle(canvas, (int(x0), int(y0)), (int(x1) - 1, int(y1) - 1), ink, cv2.FILLED)

    if kind >= 4:  # l: one tall stem; i: a short stem and its dot
        fill(x, top - 0.45 * x_height if kind == 4 else top, x + stem, baseline)
        if kind == 5:
            fill(x, top - 0.35 * x_height, x + stem, top - 0.35 * x_height + stem)
        return round(NARROW_ADVANCE_SHARE * x_height)
    width = round(ADVANCE_SHARE * x_height) - stem
    if kind == 0:  # n: two stems and an arch
        fill(x, top, x + stem, baseline)
        fill(x + width - stem, top, x + width, baseline)
        fill(x, top, x + width, top + stem)
    elif kind in (1, 2):  # o, e: a ring, the e with its bar
        fill(x, top, x + width, baseline)
        fill(x + stem, top + stem, x + width - stem, baseline - stem, ink=0)
        if kind == 2:
            fill(x, (top + baseline - stem) // 2, x + width, (top + baseline + stem) // 2)
    else:  # p: a descending stem and a bowl
        fill(x, top, x + stem, baseline + 0.45 * x_height)
        fill(x, top, x + width, top + stem)
        fill(x, baseline - stem, x + width, baseline)
        fill(x + width - stem, top, x + width, baseline)
    return round(ADVANCE_SHARE * x_height)


def draw_text(black, share, rng):
    """Lines of word-like letters from the top margin down, between the side
    margins, until they cover `share` of the page's area."""
    height, width = black.shape
    margin = round(MARGIN_IN * PAGE_DPI)
    pitch = LINE_PITCH_IN * PAGE_DPI
    x_height = round(X_HEIGHT_SHARE * pitch)
    text_bottom = margin + share * height * width / (width - 2 * margin)
    canvas = np.zeros(black.shape, np.uint8)
    weights = WORD_LENGTH_WEIGHTS / WORD_LENGTH_WEIGHTS.sum()
    baseline = margin + pitch
    while baseline <= min(text_bottom, height - margin):
        x = margin
        while True:
            letters = rng.choice(WORD_LENGTHS, p=weights)
            if x + letters * ADVANCE_SHARE * x_height > width - margin:
                break
            for _ in range(letters):
                x += draw_letter(canvas, x, round(baseline), x_height, rng)
            x += round(WORD_SPACE_SHARE * x_height)
        baseline += pitch
    black |= canvas.astype(bool)


def share_rectangle(shape, share, rng):
    """A rectangle of the page's proportions covering `share` of its area, at
    a random place inside it: (top, left, bottom, right)."""
    height, width = shape
    side = np.sqrt(share)
    rows, columns = round(side * height), round(side * width)
    top = int(rng.integers(0, height - rows + 1))
    left = int(rng.integers(0, width - columns + 1))
    return top, left, top + rows, left + columns


def draw_solid(black, share, rng):
    """One solid black rectangle over `share` of the page."""
    top, left, bottom, right = share_rectangle(black.shape, share, rng)
    black[top:bottom, left:right] = True


def photo_tones(rows, columns, rng):
    """A picture's grey as toner coverage (float32, rows x columns): a smooth
    gradient with soft blobs, its tones spread evenly over PHOTO_COVERAGE."""
    small = (max(2, rows // 16), max(2, columns // 16))
    y, x = np.mgrid[0:small[0], 0:small[1]].astype(np.float32)
    angle = rng.uniform(0, 2 * np.pi)
    picture = np.cos(angle) * x / small[1] + np.sin(angle) * y / small[0]
    for _ in range(12):
        cy, cx = rng.uniform(0, small[0]), rng.uniform(0, small[1])
        radius = rng.uniform(0.05, 0.25) * max(small)
        picture += rng.uniform(-1, 1) * np.exp(-((y - cy) ** 2 + (x - cx) ** 2) / (2 * radius ** 2))
    # Even tones: each value replaced by its rank.
    ranks = np.empty(picture.size, np.float32)
    ranks[np.argsort(picture, axis=None)] = np.linspace(0, 1, picture.size, dtype=np.float32)
    low, high = PHOTO_COVERAGE
    tones = low + (high - low) * ranks.reshape(small)
    return cv2.resize(tones, (columns, rows), interpolation=cv2.INTER_LINEAR)


def screen_thresholds(name, rows, columns):
    """The halftone screen's threshold per page pixel (float32 in 0..1): a
    pixel is black where the tone's coverage exceeds it."""
    if name == "bayer":
        cell = (BAYER_8 + 0.5) / BAYER_8.size
    elif name == "cluster":
        # A dot grows from the cell's middle: thresholds by distance from it,
        # on a cell turned 45 degrees (a checkerboard of two half-cells).
        n = CLUSTER_CELL_PX
        y, x = np.mgrid[0:n, 0:n] + 0.5
        u, v = (x + y) / n, (x - y) / n
        spot = -np.cos(np.pi * 2 * u) - np.cos(np.pi * 2 * v)
        order = np.argsort(np.argsort(spot, axis=None)).reshape(n, n)
        cell = (order + 0.5) / order.size
    else:
        raise ValueError(f'content.photo_screen: "{name}" is neither "bayer" nor "cluster"')
    reps = (-(-rows // cell.shape[0]), -(-columns // cell.shape[1]))
    return np.tile(cell.astype(np.float32), reps)[:rows, :columns]


def draw_photo(black, share, screen, rng):
    """A halftoned photo over `share` of the page."""
    top, left, bottom, right = share_rectangle(black.shape, share, rng)
    tones = photo_tones(bottom - top, right - left, rng)
    black[top:bottom, left:right] |= tones > screen_thresholds(screen, bottom - top, right - left)


def lay_content(black, params, rng):
    """The document's content drawn over the pattern page (in place)."""
    if params["text_share"] > 0:
        draw_text(black, params["text_share"], rng)
    if params["solid_share"] > 0:
        draw_solid(black, params["solid_share"], rng)
    if params["photo_share"] > 0:
        draw_photo(black, params["photo_share"], params["photo_screen"], rng)
