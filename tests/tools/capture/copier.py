"""A photocopier: it reads the sheet through its own optics, decides per
600-dpi pixel whether to print black, and prints that raster again.

Its optics blur the sheet (a Gaussian of `blur_um`); its darkness scales the
blurred coverage before the threshold, so a dark copier keeps what a light
one drops. A lone 600-dpi dot, blurred by about its own size, falls below
the threshold and is lost; a cluster of dots stays.
"""

import numpy as np

import printing
from optics import optics_blur

DEFAULTS = {
    "darkness": 1.0,       # gain on the blurred coverage: above 1 darker, below 1 lighter
    "blur_um": 30.0,       # the copier's optics (Gaussian sigma)
    "threshold": 0.5,      # coverage at which a pixel is printed black
    # and its printer's dots, lost dots and stray dots as the printer's own
    **printing.DEFAULTS,
}


def copier_raster(sheet, params):
    """What the copier decides to print black (bool, page resolution)."""
    seen = optics_blur(sheet.coverage, params["blur_um"])
    return seen * np.float32(params["darkness"]) >= np.float32(params["threshold"])


def copy_sheet(sheet, params, rng):
    """One copier generation: the copy of `sheet` as a new sheet."""
    black = copier_raster(sheet, params)
    return printing.print_raster(black, {key: params[key] for key in printing.DEFAULTS}, rng)
