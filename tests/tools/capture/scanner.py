"""A flatbed scanner: the sheet lies on the glass, turned a little, under
the white lid; the scanner's optics blur it, its sensor pixels average the
light over their area at the chosen resolution, and the result is encoded
as 8-bit grey or thresholded to black and white.

The optics and the pixels' area are applied at the page's resolution and
the turned grid is then sampled from it, so a 300-dpi pixel sees the light
of its own square of the sheet.
"""

import cv2
import numpy as np

import sensor
from optics import optics_blur
from sheet import PAGE_DPI, UM_PER_INCH, UM_PER_MM, sheet_reflectance

DEFAULTS = {
    "dpi": 600,             # the scan's resolution, pixels per inch
    "angle_deg": 0.0,       # the sheet's turn on the glass, clockwise as the scan shows it
    "margin_mm": 3.0,       # glass scanned around the turned sheet, each side
    "blur_um": 20.0,        # the optics' blur (Gaussian sigma)
    "paper": 0.85,          # reflectance of bare paper
    "toner": 0.05,          # reflectance of full toner (faint toner: about 0.25)
    "lid": 0.9,             # reflectance of the lid around the sheet
    "lighting": 0.03,       # share of light lost from one side of the scan to the other
    "lighting_deg": 0.0,    # the direction the light falls off in (0: left to right)
    "grain": 0.01,          # the paper's uneven whiteness (standard deviation of its reflectance factor)
    "grain_um": 80.0,       # the size of its blobs
    "read_noise": 0.003,    # sensor noise, constant part (linear light)
    "shot_noise": 0.006,    # sensor noise, photon part at full light
    "tone": "srgb",         # "srgb" or "linear" encoding of the grey
    "mode": "grey",         # "grey" (8-bit) or "bw" (black and white)
    "bw_threshold": 0.5,    # black and white: black below this share of full grey
    "jpeg_quality": 75,     # for JPEG files and the images of PDF files
}


def aperture(light, dpi):
    """Each scan pixel's average over its own area, taken at the page's
    resolution: a box of the scan pixel's size (a Gaussian of the same
    variance where that size is not a whole number of page pixels). Returns
    the filtered image and how far to sample it beyond a point for the box
    to be centred on that point (page pixels)."""
    factor = PAGE_DPI / dpi
    if factor <= 1:
        return light, 0.0
    size = round(factor)
    if abs(factor - size) < 1e-6:
        # A box of n pixels written at x covers x - n//2 .. x - n//2 + n - 1:
        # an even box's centre lies half a pixel before x.
        return cv2.blur(light, (size, size), borderType=cv2.BORDER_REPLICATE), size // 2 - (size - 1) / 2
    return cv2.GaussianBlur(light, (0, 0), factor / np.sqrt(12), borderType=cv2.BORDER_REPLICATE), 0.0


def glass_geometry(sheet_shape, dpi, angle_deg, margin_mm):
    """The scan's size and the map from scan pixels to page pixels (2 x 3,
    pixel centres at whole numbers) for the sheet turned on the glass."""
    height, width = sheet_shape
    scale = dpi / PAGE_DPI
    turn = np.deg2rad(angle_deg)
    c, s = np.cos(turn), np.sin(turn)
    margin_px = margin_mm * UM_PER_MM / UM_PER_INCH * dpi
    scan_width = int(np.ceil(scale * (abs(c) * width + abs(s) * height) + 2 * margin_px))
    scan_height = int(np.ceil(scale * (abs(s) * width + abs(c) * height) + 2 * margin_px))
    # Edge coordinates (a pixel's centre at +0.5) about each image's middle:
    # page = turned back(scan - scan middle) / scale + page middle.
    back = np.array([[c, s], [-s, c]]) / scale
    scan_middle = np.array([scan_width / 2, scan_height / 2])
    page_middle = np.array([width / 2, height / 2])
    offset = page_middle - back @ (scan_middle - 0.5) - 0.5
    return (scan_width, scan_height), np.hstack([back, offset[:, None]])


def place_on_glass(light, dpi, params):
    """The scan's light: the blurred, area-averaged sheet sampled on the turned
    scan grid, the lid where there is no sheet."""
    light, box_shift = aperture(light, dpi)
    size, to_page = glass_geometry(light.shape, dpi, params["angle_deg"], params["margin_mm"])
    to_page[:, 2] += box_shift
    return cv2.warpAffine(light, to_page, size, flags=cv2.INTER_LINEAR | cv2.WARP_INVERSE_MAP,
                          borderMode=cv2.BORDER_CONSTANT, borderValue=float(params["lid"]))


def lighting_falloff(shape, loss, direction_deg):
    """The lamp's uneven light as a factor (float32): 1 on one side, 1 - loss
    on the other, along `direction_deg`."""
    height, width = shape
    t = np.deg2rad(direction_deg)
    y, x = np.ogrid[0:height, 0:width]
    along = (np.cos(t) * x / max(1, width - 1) + np.sin(t) * y / max(1, height - 1)).astype(np.float32)
    along -= along.min()
    return 1 - np.float32(loss) * along / max(along.max(), np.float32(1e-6))


def scan(sheet, params, rng):
    """The scanned image: uint8 grey, or bool (True = black) in black-and-white
    mode; and its resolution."""
    light = sheet_reflectance(sheet, params["paper"], params["toner"])
    light = optics_blur(light, params["blur_um"])
    light = place_on_glass(light, params["dpi"], params)
    light *= sensor.paper_grain(light.shape, params["grain"], params["grain_um"] * params["dpi"] / UM_PER_INCH, rng)
    light *= lighting_falloff(light.shape, params["lighting"], params["lighting_deg"])
    sensor.add_noise(light, params["read_noise"], params["shot_noise"], rng)
    grey = sensor.encode_tone(light, params["tone"])
    if params["mode"] == "bw":
        return sensor.black_and_white(grey, params["bw_threshold"]), params["dpi"]
    if params["mode"] != "grey":
        raise ValueError(f'scanner.mode: "{params["mode"]}" is neither "grey" nor "bw"')
    return grey, params["dpi"]
