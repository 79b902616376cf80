"""A laser printer printing a 1-bit 600-dpi raster: every black pixel laid as
a round toner dot, some dots lost, a few stray dots of toner.

The dots are larger than the pixel pitch (60 um against 42.3 um), so a lone
pixel prints as a disc that spills into its neighbours and a cluster prints
as the union of its discs. That union is what the sheet records: the share
of each page pixel's area under toner, found from the pixel's 3 x 3
neighbourhood through a table made once per dot size by sampling the pixel
finely (the only place the print needs more than the page's resolution).
"""

import functools

import numpy as np

from sheet import PAGE_DPI, Sheet, um_to_page_px

DEFAULTS = {
    "dot_um": 60.0,        # a single dot's diameter
    "drop_share": 0.0,     # share of the black pixels that print no toner
    "stray_dots_per_in2": 0.0,  # stray dots of toner per square inch
}

# The 3 x 3 neighbourhood, bit k of a pixel's code for neighbour (dy, dx).
NEIGHBOURS = [(dy, dx) for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
SAMPLES_PER_PX = 16         # samples along each side of a pixel when making the table
# A dot of a larger diameter would reach pixels outside the neighbourhood.
MAX_DOT_PX = 3.0


@functools.lru_cache(maxsize=None)
def disc_coverage_table(dot_um):
    """The share of a pixel's area under toner for each of the 512 codes of
    its neighbourhood (float32[512])."""
    diameter = um_to_page_px(dot_um)
    if not 0 < diameter <= MAX_DOT_PX:
        raise ValueError(f"print: a dot of {dot_um} um is outside 0 to {MAX_DOT_PX} page pixels across")
    offsets = (np.arange(SAMPLES_PER_PX) + 0.5) / SAMPLES_PER_PX - 0.5
    sy, sx = np.meshgrid(offsets, offsets, indexing="ij")
    inside = np.stack([(sx - dx) ** 2 + (sy - dy) ** 2 <= (diameter / 2) ** 2 for dy, dx in NEIGHBOURS])
    bits = (np.arange(512)[:, None] >> np.arange(len(NEIGHBOURS))) & 1
    covered = (bits.astype(bool)[:, :, None, None] & inside[None]).any(axis=1)
    return covered.mean(axis=(1, 2)).astype(np.float32)


def neighbourhood_codes(black):
    """Each pixel's neighbourhood code (uint16): bit k set when neighbour k is black."""
    height, width = black.shape
    padded = np.pad(black, 1)
    codes = np.zeros(black.shape, np.uint16)
    for k, (dy, dx) in enumerate(NEIGHBOURS):
        codes |= padded[1 + dy:1 + dy + height, 1 + dx:1 + dx + width].astype(np.uint16) << k
    return codes


def lay_toner(black, dot_um):
    """The coverage of a raster printed with dots `dot_um` across (float32)."""
    return disc_coverage_table(dot_um)[neighbourhood_codes(black)]


def drop_dots(black, share, rng):
    """Whitens `share` of the black pixels, chosen at random (in place): toner
    that did not transfer."""
    if share <= 0:
        return
    flat = black.reshape(-1)
    inked = np.flatnonzero(flat)
    flat[inked[rng.random(inked.size, dtype=np.float32) < share]] = False


def add_stray_dots(black, per_in2, rng):
    """Blackens single pixels at random, `per_in2` per square inch (in place)."""
    count = rng.poisson(per_in2 * black.size / PAGE_DPI ** 2)
    black[rng.integers(0, black.shape[0], count), rng.integers(0, black.shape[1], count)] = True


def print_raster(black, params, rng):
    """The sheet a printer makes of a 1-bit raster (True = toner). `black` is
    changed: its lost dots whitened and its stray dots added."""
    drop_dots(black, params["drop_share"], rng)
    add_stray_dots(black, params["stray_dots_per_in2"], rng)
    return Sheet(lay_toner(black, params["dot_um"]))
