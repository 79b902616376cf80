"""The blur of a lens and of a moving camera."""

import cv2
import numpy as np

from sheet import um_to_page_px


def optics_blur(image, sigma_um):
    """A lens's blur on a page-resolution image (float32): a Gaussian of
    `sigma_um` on the sheet."""
    if sigma_um <= 0:
        return image
    return cv2.GaussianBlur(image, (0, 0), um_to_page_px(sigma_um), borderType=cv2.BORDER_REPLICATE)


def motion_blur(image, length_px, angle_deg):
    """The smear of a camera moving `length_px` image pixels along
    `angle_deg` (0: left to right) while the shutter is open: the image
    averaged along that line segment (float32)."""
    if length_px <= 0:
        return image
    size = 2 * int(np.ceil(length_px / 2)) + 3
    kernel = np.zeros((size, size), np.float32)
    t = np.deg2rad(angle_deg)
    middle = (size - 1) / 2
    # The segment drawn finely and summed into the kernel's pixels.
    for s in np.linspace(-length_px / 2, length_px / 2, 8 * size):
        x, y = middle + s * np.cos(t), middle + s * np.sin(t)
        x0, y0 = int(np.floor(x)), int(np.floor(y))
        fx, fy = x - x0, y - y0
        kernel[y0, x0] += (1 - fx) * (1 - fy)
        kernel[y0, x0 + 1] += fx * (1 - fy)
        kernel[y0 + 1, x0] += (1 - fx) * fy
        kernel[y0 + 1, x0 + 1] += fx * fy
    kernel /= kernel.sum()
    return cv2.filter2D(image, -1, kernel, borderType=cv2.BORDER_REPLICATE)
