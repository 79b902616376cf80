"""What a scanner's and a camera's sensor and processing do to the light
they receive: the paper's grain, noise, the tone curve that encodes linear
light as 8-bit grey, and a black-and-white mode's threshold.

Light is a float32 image in linear units where 1 is the light a perfect
white would send back (a scanner's calibration strip, a camera's exposure).
"""

import cv2
import numpy as np

# The encoded grey's tone curves, each as a table from linear light in
# steps of 1/TONE_STEPS to 8-bit grey.
TONE_STEPS = 4095


def srgb_encode(linear):
    """The sRGB transfer function: linear light (0..1) to encoded grey (0..1)."""
    return np.where(linear <= 0.0031308, 12.92 * linear, 1.055 * np.power(linear, 1 / 2.4) - 0.055)


TONE_CURVES = {
    "srgb": srgb_encode,
    "linear": lambda linear: linear,
}


def paper_grain(shape, amplitude, grain_px, rng):
    """The paper's uneven whiteness as a factor on the light (float32 about
    1): smooth noise of standard deviation `amplitude` whose blobs are about
    `grain_px` across."""
    if amplitude <= 0:
        return np.float32(1)
    noise = rng.standard_normal(shape, dtype=np.float32)
    if grain_px > 0.3:
        noise = cv2.GaussianBlur(noise, (0, 0), grain_px)
        # A blur of sigma s leaves 1 / (2 s sqrt(pi)) of the noise's deviation.
        noise *= np.float32(2 * grain_px * np.sqrt(np.pi))
    return 1 + np.float32(amplitude) * noise


def add_noise(light, read_sigma, shot_sigma, rng):
    """Sensor noise added to the light (in place): a constant part and one
    that grows with the square root of the light (photon noise), both given as
    standard deviations at full light."""
    if read_sigma <= 0 and shot_sigma <= 0:
        return
    sigma = np.sqrt(np.float32(read_sigma) ** 2 + np.float32(shot_sigma) ** 2 * np.clip(light, 0, None))
    light += sigma * rng.standard_normal(light.shape, dtype=np.float32)


def encode_tone(light, curve):
    """Linear light as 8-bit grey through the named tone curve (uint8)."""
    if curve not in TONE_CURVES:
        raise ValueError(f'tone: "{curve}" is not a tone curve ({", ".join(TONE_CURVES)})')
    table = np.round(255 * TONE_CURVES[curve](np.linspace(0, 1, TONE_STEPS + 1))).astype(np.uint8)
    steps = np.clip(light * TONE_STEPS + 0.5, 0, TONE_STEPS).astype(np.uint16)
    return table[steps]


def black_and_white(grey, threshold):
    """A black-and-white mode: black (True) where the encoded grey is darker
    than `threshold` of full scale."""
    return grey < np.float32(threshold * 255)
