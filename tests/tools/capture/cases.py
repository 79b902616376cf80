"""The table of captures the reader is measured on, and the pattern pages
they are made from.

Each case is a capture description (capture.py) with the file type it is
delivered as and the page it needs: "scan", a page of 2400 x 3000 pixels
(large enough for every stream symbol to lie in several blocks), or "a4",
the whole A4 sheet, for captures of a whole sheet or of pieces of one, or
"letter", an A4 page full of 10.5 pt text stamped by limstamp and drawn at
600 dpi in black and white (a description of None reads that raster as it
stands).
`must_read` names the cell pairs whose capture the reader reads today; the
other pairs, and the cases without any, are there to be measured.
"""

import dataclasses

# The page sizes, 600-dpi pixels (width, height).
PAGES = {
    "scan": (2400, 3000),
    "a4": (4960, 7016),
}


@dataclasses.dataclass(frozen=True)
class Pair:
    """A printer model and cell darkness as the assistant takes them (/m=, /d=)."""

    name: str
    model: int
    dark: int


PAIRS = (
    Pair("m12-dark", 12, 1),
    Pair("m0-light", 0, 0),
    Pair("m5-dark", 5, 1),
)
EVERY_PAIR = tuple(pair.name for pair in PAIRS)
DARK_PAIRS = ("m12-dark", "m5-dark")
LIGHT_PAIR = ("m0-light",)


@dataclasses.dataclass(frozen=True)
class Case:
    """A capture: its description, the extension of its file, the page it is
    made from, and the pairs it must read for."""

    name: str
    description: dict
    extension: str = ".png"
    page: str = "scan"
    must_read: tuple = ()


def scanned(dpi, seed, scanner=None, **sections):
    """A description whose sheet is scanned in grey at `dpi` with the sRGB
    tone curve (the scanner's defaults), with other scanner settings and
    the other sections given."""
    return {"seed": seed, **sections, "scanner": {"dpi": dpi, **(scanner or {})}}


def photo(sensor_px, seed):
    """A phone photo of the whole sheet: tilted 10 degrees, vignetting, a
    2-pixel smear."""
    return {"seed": seed, "phone": {"sensor_px": sensor_px, "tilt_deg": 10, "vignetting": 0.3, "motion_px": 2,
                                    "motion_deg": 30}}


# A copier as an office machine makes copies: its optics blur about a dot's
# size, so lone dots are lost and clusters kept.
COPIER = {"blur_um": 30}
LIGHT_COPIER = {"blur_um": 30, "darkness": 0.8}

BLACK_AND_WHITE = {"mode": "bw", "bw_threshold": 0.5}
TORN_QUARTER = [{"tear": {"axis": "vertical", "at": 0.5}}, {"tear": {"axis": "horizontal", "at": 0.5}}]

CASES = (
    # Flatbed scans at the usual resolutions and in the usual files.
    Case("scan-600-grey", scanned(600, seed=11), must_read=EVERY_PAIR),
    # The sheet laid so that the scanner's pixels fall half a pixel off the
    # printer's: every dot lies across two or four pixels. An original must
    # still read as one, and a copy as a copy.
    Case("scan-600-grey-half-pixel-off", scanned(600, seed=11, scanner={"margin_mm": 2.0}), must_read=EVERY_PAIR),
    Case("scan-600-grey-half-pixel-off-upside-down",
         scanned(600, seed=11, scanner={"margin_mm": 2.0, "angle_deg": 180}), must_read=EVERY_PAIR),
    Case("copy-scan-600-half-pixel-off", scanned(600, seed=11, copies=[COPIER], scanner={"margin_mm": 2.0}),
         must_read=EVERY_PAIR),
    Case("scan-300-grey", scanned(300, seed=12), must_read=EVERY_PAIR),
    Case("scan-200-grey", scanned(200, seed=13), must_read=EVERY_PAIR),
    Case("scan-300-jpeg60-turned-1", scanned(300, seed=14, scanner={"angle_deg": 1, "jpeg_quality": 60}), ".jpg",
         must_read=DARK_PAIRS),
    Case("scan-300-bw-50", scanned(300, seed=15, scanner=BLACK_AND_WHITE), must_read=LIGHT_PAIR),
    Case("scan-to-pdf-300-grey", scanned(300, seed=30), ".pdf", must_read=EVERY_PAIR),
    Case("scan-to-pdf-300-bw", scanned(300, seed=31, scanner=BLACK_AND_WHITE), ".pdf", must_read=LIGHT_PAIR),
    Case("tiff-g4-600-bw", scanned(600, seed=32, scanner=BLACK_AND_WHITE), ".tif", must_read=EVERY_PAIR),
    # Photocopies, scanned.
    Case("copy-2nd-generation-scan-600", scanned(600, seed=16, copies=[COPIER, COPIER]), must_read=EVERY_PAIR),
    Case("light-copy-scan-300-jpeg70", scanned(300, seed=17, copies=[LIGHT_COPIER], scanner={"jpeg_quality": 70}),
         ".jpg", must_read=EVERY_PAIR),
    # A document's content over the pattern.
    Case("text-over-half", scanned(600, seed=18, content={"text_share": 0.5}), must_read=EVERY_PAIR),
    Case("solid-black-40", scanned(600, seed=19, content={"solid_share": 0.4}), must_read=EVERY_PAIR),
    Case("halftoned-photo", scanned(600, seed=20, content={"photo_share": 0.5}), must_read=DARK_PAIRS),
    # Pieces of a sheet, and a sheet folded.
    Case("eighth-from-a-corner", scanned(600, seed=21, cuts=[{"keep": [0, 0, 0.5, 0.25]}]), page="a4",
         must_read=EVERY_PAIR),
    Case("torn-quarter", scanned(600, seed=22, cuts=TORN_QUARTER), page="a4", must_read=EVERY_PAIR),
    Case("fold-opened-0.5", scanned(600, seed=25, cuts=[{"fold": {"angle_deg": 0.5}}]), must_read=EVERY_PAIR),
    # A sheet laid on the glass far from square.
    Case("turned-17", scanned(600, seed=23, scanner={"angle_deg": 17}), must_read=EVERY_PAIR),
    Case("turned-41", scanned(600, seed=24, scanner={"angle_deg": 41}), must_read=EVERY_PAIR),
    Case("scan-300-turned-17-jpeg70", scanned(300, seed=41, scanner={"angle_deg": 17, "jpeg_quality": 70}), ".jpg",
         must_read=EVERY_PAIR),
    # A printer short of toner.
    Case("toner-dropped-20", scanned(600, seed=26, print={"drop_share": 0.2}), must_read=EVERY_PAIR),
    Case("faint-toner-25", scanned(600, seed=27, scanner={"toner": 0.25}), must_read=EVERY_PAIR),
    # A letter full of text: its own raster, and a scan of its print at 300
    # dpi delivered as JPEG, as TIFF and as a scan-to-PDF file.
    Case("letter-raster-600", None, ".pbm", page="letter", must_read=EVERY_PAIR),
    Case("letter-scan-300-jpeg70", scanned(300, seed=40, scanner={"jpeg_quality": 70}), ".jpg", page="letter",
         must_read=DARK_PAIRS),
    Case("letter-scan-300-tiff", scanned(300, seed=40), ".tif", page="letter", must_read=EVERY_PAIR),
    Case("letter-scan-to-pdf-300", scanned(300, seed=40), ".pdf", page="letter", must_read=DARK_PAIRS),
    # Phone photos of the whole sheet.
    Case("phone-12mp", photo([4032, 3024], seed=28), ".jpg", page="a4"),
    Case("phone-48mp", photo([8064, 6048], seed=29), ".jpg", page="a4"),
)
