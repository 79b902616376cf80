"""Black-and-white images as CCITT Group 4 data, written through libtiff
(the system's library, called through ctypes): a 1-bit TIFF file, and the
bare G4 data of one for a PDF's image."""

import ctypes
import ctypes.util
import os
import tempfile

import numpy as np

# libtiff's tag numbers and values (tiff.h).
TIFFTAG_IMAGEWIDTH = 256
TIFFTAG_IMAGELENGTH = 257
TIFFTAG_BITSPERSAMPLE = 258
TIFFTAG_COMPRESSION = 259
TIFFTAG_PHOTOMETRIC = 262
TIFFTAG_SAMPLESPERPIXEL = 277
TIFFTAG_ROWSPERSTRIP = 278
TIFFTAG_XRESOLUTION = 282
TIFFTAG_YRESOLUTION = 283
TIFFTAG_RESOLUTIONUNIT = 296
COMPRESSION_CCITTFAX4 = 4
PHOTOMETRIC_MINISWHITE = 0   # a 1 bit is black
RESUNIT_INCH = 2


def libtiff():
    """The system's libtiff with the signatures used here."""
    name = ctypes.util.find_library("tiff")
    if name is None:
        raise OSError("libtiff is not installed")
    lib = ctypes.CDLL(name)
    lib.TIFFOpen.restype = ctypes.c_void_p
    lib.TIFFOpen.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    # TIFFSetField takes its value as C variadic arguments: whole numbers
    # as int, resolutions as double; ctypes passes them as given.
    lib.TIFFSetField.restype = ctypes.c_int
    lib.TIFFWriteScanline.restype = ctypes.c_int
    lib.TIFFWriteScanline.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint16]
    lib.TIFFRawStripSize.restype = ctypes.c_int64
    lib.TIFFRawStripSize.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    lib.TIFFReadRawStrip.restype = ctypes.c_int64
    lib.TIFFReadRawStrip.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_void_p, ctypes.c_int64]
    lib.TIFFClose.argtypes = [ctypes.c_void_p]
    return lib


def write_g4_tiff(path, black, dpi):
    """A 1-bit TIFF of `black` (bool, True = black), Group 4, one strip."""
    lib = libtiff()
    height, width = black.shape
    tif = lib.TIFFOpen(os.fsencode(path), b"w")
    if not tif:
        raise OSError(f"cannot write {path}")
    try:
        for tag, value in ((TIFFTAG_IMAGEWIDTH, width), (TIFFTAG_IMAGELENGTH, height), (TIFFTAG_BITSPERSAMPLE, 1),
                           (TIFFTAG_SAMPLESPERPIXEL, 1), (TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4),
                           (TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE), (TIFFTAG_ROWSPERSTRIP, height),
                           (TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)):
            if not lib.TIFFSetField(ctypes.c_void_p(tif), ctypes.c_uint32(tag), ctypes.c_int(value)):
                raise OSError(f"libtiff refused tag {tag} for {path}")
        for tag in (TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION):
            lib.TIFFSetField(ctypes.c_void_p(tif), ctypes.c_uint32(tag), ctypes.c_double(dpi))
        rows = np.ascontiguousarray(np.packbits(black, axis=1))
        for y in range(height):
            if lib.TIFFWriteScanline(tif, rows[y].ctypes.data, y, 0) < 0:
                raise OSError(f"cannot write row {y} of {path}")
    finally:
        lib.TIFFClose(tif)


def g4_data(black):
    """The Group 4 data of `black` (bool, True = black) as one block of bytes:
    white and black runs from the top row down, as a PDF's CCITT image holds them."""
    lib = libtiff()
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "image.tif")
        write_g4_tiff(path, black, 72)
        tif = lib.TIFFOpen(os.fsencode(path), b"r")
        if not tif:
            raise OSError(f"cannot read back {path}")
        try:
            size = lib.TIFFRawStripSize(tif, 0)
            data = ctypes.create_string_buffer(size)
            if lib.TIFFReadRawStrip(tif, 0, data, size) != size:
                raise OSError(f"cannot read the strip of {path}")
            return data.raw
        finally:
            lib.TIFFClose(tif)
