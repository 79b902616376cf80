"""A phone's camera photographing the sheet on a desk: a perspective view
of the sheet tilted against the sensor, through a wide lens, with the
lens's blur and fall-off of light towards the corners, the smear of a hand
that moves, sensor noise, sRGB grey and JPEG.

The sheet is reduced at once to about the photo's own scale by area (each
reduced pixel the mean of the sheet's light over it, as a sensor pixel
takes it), then blurred and mapped into the frame: the full 600-dpi sheet is
never warped at the sensor's resolution when the photo sees it smaller.
"""

import cv2
import numpy as np

import sensor
from optics import motion_blur
from sheet import PAGE_PITCH_UM, UM_PER_MM, sheet_reflectance

DEFAULTS = {
    "sensor_px": [4032, 3024],  # the frame's long and short sides (12 MP; 48 MP: 8064 x 6048)
    "lens_mm": 26.0,        # focal length, 35-mm equivalent
    "fill": 0.85,           # share of the frame the untilted sheet spans along its tighter side
    "tilt_deg": 10.0,       # the sheet's plane turned against the sensor's
    "tilt_axis": "horizontal",  # about the frame's horizontal axis (the sheet's far edge at the top) or "vertical"
    "roll_deg": 0.0,        # the sheet turned in its own plane, clockwise as the photo shows it
    "blur_px": 0.8,         # the lens's and the colour filter's blur (Gaussian sigma, photo pixels)
    "motion_px": 0.0,       # the smear of the hand during the exposure
    "motion_deg": 0.0,      # its direction (0: left to right)
    "vignetting": 0.3,      # share of light lost at the frame's corners
    "paper": 0.85,          # reflectance of bare paper
    "toner": 0.05,          # reflectance of full toner
    "background": 0.3,      # reflectance of the desk around the sheet
    "exposure": 1.0,        # gain from reflectance to the camera's full scale
    "grain": 0.01,          # the paper's uneven whiteness (standard deviation)
    "grain_um": 80.0,       # the size of its blobs on the sheet
    "read_noise": 0.006,    # sensor noise, constant part (linear light)
    "shot_noise": 0.012,    # sensor noise, photon part at full light
    "jpeg_quality": 90,
}

# The resolution a phone's JPEG file declares, whatever the photo sees.
PHOTO_FILE_DPI = 72
# The diagonal of the 36 x 24 mm frame that 35-mm equivalent focal lengths refer to.
FULL_FRAME_DIAGONAL_MM = float(np.hypot(36, 24))


def frame_size(sheet_shape, params):
    """The photo's width and height: held upright for an upright sheet."""
    long_px, short_px = params["sensor_px"]
    height, width = sheet_shape
    return (short_px, long_px) if height >= width else (long_px, short_px)


def sheet_to_photo(sheet_shape, frame, params):
    """The homography (3 x 3) from page pixels to photo pixels, pixel centres
    at whole numbers, and the photo pixels per page pixel at the sheet's middle."""
    height, width = sheet_shape
    frame_width, frame_height = frame
    pitch_mm = PAGE_PITCH_UM / UM_PER_MM
    focal_px = params["lens_mm"] / FULL_FRAME_DIAGONAL_MM * np.hypot(frame_width, frame_height)
    # Far enough for the untilted sheet to span `fill` of the frame along its tighter side.
    distance_mm = focal_px * pitch_mm / params["fill"] * max(width / frame_width, height / frame_height)
    # Page pixels to millimetres about the sheet's middle, turned in its plane.
    to_mm = np.array([[pitch_mm, 0, (0.5 - width / 2) * pitch_mm],
                      [0, pitch_mm, (0.5 - height / 2) * pitch_mm],
                      [0, 0, 1]])
    r = np.deg2rad(params["roll_deg"])
    roll = np.array([[np.cos(r), -np.sin(r), 0], [np.sin(r), np.cos(r), 0], [0, 0, 1]])
    t = np.deg2rad(params["tilt_deg"])
    if params["tilt_axis"] == "horizontal":
        tilt = np.array([[1, 0, 0], [0, np.cos(t), -np.sin(t)], [0, np.sin(t), np.cos(t)]])
    elif params["tilt_axis"] == "vertical":
        tilt = np.array([[np.cos(t), 0, np.sin(t)], [0, 1, 0], [-np.sin(t), 0, np.cos(t)]])
    else:
        raise ValueError(f'phone.tilt_axis: "{params["tilt_axis"]}" is neither "horizontal" nor "vertical"')
    # The sheet's plane (z = 0) placed in front of the camera, and the lens.
    plane = np.column_stack([tilt[:, 0], tilt[:, 1], [0, 0, distance_mm]])
    lens = np.array([[focal_px, 0, frame_width / 2 - 0.5], [0, focal_px, frame_height / 2 - 0.5], [0, 0, 1]])
    return lens @ plane @ roll @ to_mm, focal_px * pitch_mm / distance_mm


def reduce_early(light, scale):
    """The sheet's light reduced by area to `scale` of its size when the photo
    sees it smaller; and the map from the reduced pixels back to page pixels."""
    if scale >= 1:
        return light, np.eye(3)
    height, width = light.shape
    size = (max(1, round(width * scale)), max(1, round(height * scale)))
    reduced = cv2.resize(light, size, interpolation=cv2.INTER_AREA)
    sx, sy = size[0] / width, size[1] / height
    return reduced, np.array([[1 / sx, 0, 0.5 / sx - 0.5], [0, 1 / sy, 0.5 / sy - 0.5], [0, 0, 1]])


def vignetting_falloff(frame, loss):
    """The lens's fall-off of light as a factor (float32): 1 in the middle,
    1 - loss in the corners, with the square of the distance from the middle."""
    width, height = frame
    y, x = np.ogrid[0:height, 0:width]
    rx = ((x - (width - 1) / 2) / (width / 2)).astype(np.float32)
    ry = ((y - (height - 1) / 2) / (height / 2)).astype(np.float32)
    return 1 - np.float32(loss / 2) * (rx * rx + ry * ry)


def photograph(sheet, params, rng):
    """The photo: uint8 grey (sRGB), and the resolution its file declares."""
    frame = frame_size(sheet.coverage.shape, params)
    to_photo, scale = sheet_to_photo(sheet.coverage.shape, frame, params)
    light = sheet_reflectance(sheet, params["paper"], params["toner"])
    light, from_reduced = reduce_early(light, scale)
    # Reduced pixels per page pixel.
    reduced = 1 / from_reduced[0, 0]
    light *= sensor.paper_grain(light.shape, params["grain"], params["grain_um"] / PAGE_PITCH_UM * reduced, rng)
    reduced_scale = scale / reduced
    if params["blur_px"] > 0:
        light = cv2.GaussianBlur(light, (0, 0), params["blur_px"] / reduced_scale, borderType=cv2.BORDER_REPLICATE)
    light = cv2.warpPerspective(light, to_photo @ from_reduced, frame, flags=cv2.INTER_LINEAR,
                                borderMode=cv2.BORDER_CONSTANT, borderValue=float(params["background"]))
    light = motion_blur(light, params["motion_px"], params["motion_deg"])
    light *= vignetting_falloff(frame, params["vignetting"]) * np.float32(params["exposure"])
    sensor.add_noise(light, params["read_noise"], params["shot_noise"], rng)
    return sensor.encode_tone(light, "srgb"), PHOTO_FILE_DPI
