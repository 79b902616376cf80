"""The captured image written as the file a scanner or a phone delivers,
chosen by the file's extension:

  .png        8-bit grey, or 1-bit for a black-and-white capture
  .jpg .jpeg  8-bit grey JPEG at the capture's quality
  .tif .tiff  8-bit grey, or 1-bit CCITT Group 4 for black and white
  .pdf        scan-to-PDF: one page holding the image at its size at the
              capture's resolution, grey as JPEG (DCT), black and white as
              CCITT Group 4
"""

import os

import cv2
import numpy as np

import tiff_g4

POINTS_PER_INCH = 72
EXTENSIONS = (".png", ".jpg", ".jpeg", ".tif", ".tiff", ".pdf")


def check_extension(path):
    """Refuses a file whose extension names no capture file type."""
    if os.path.splitext(path)[1].lower() not in EXTENSIONS:
        raise ValueError(f"{path}: not a capture file type ({', '.join(EXTENSIONS)})")


# Where OpenCV's JFIF header (APP0, right after the start of image) keeps
# the density unit (1: dots per inch) and the two densities, big-endian.
JFIF_SIGNATURE = b"\xff\xd8\xff\xe0"
JFIF_UNITS_AT = 13


def encode_jpeg(grey, quality, dpi):
    """The JPEG file's bytes of an 8-bit grey image, its JFIF header stating
    `dpi` as scanners and phones state theirs."""
    ok, data = cv2.imencode(".jpg", grey, [cv2.IMWRITE_JPEG_QUALITY, int(quality)])
    if not ok:
        raise OSError("the JPEG encoder failed")
    jpeg = bytearray(data.tobytes())
    if jpeg[:4] != JFIF_SIGNATURE or jpeg[6:11] != b"JFIF\0":
        raise OSError("the JPEG encoder wrote no JFIF header")
    density = int(round(dpi)).to_bytes(2, "big")
    jpeg[JFIF_UNITS_AT:JFIF_UNITS_AT + 5] = b"\x01" + density + density
    return bytes(jpeg)


def pdf_of_objects(objects):
    """A PDF document of `objects` (bytes, numbered from 1 in their order,
    object 1 the catalogue): header, objects, cross-reference table, trailer."""
    pdf = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        pdf += b"%010d 00000 n \n" % offset
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(pdf)


def stream(dictionary, data):
    """A PDF stream object's body."""
    return b"<< " + dictionary + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def scan_pdf(image, dpi, quality):
    """A one-page PDF showing `image` over the whole page at `dpi`."""
    height, width = image.shape
    if image.dtype == bool:
        data = tiff_g4.g4_data(image)
        image_dict = (b"/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray "
                      b"/BitsPerComponent 1 /Filter /CCITTFaxDecode "
                      b"/DecodeParms << /K -1 /Columns %d /Rows %d >>" % (width, height, width, height))
    else:
        data = encode_jpeg(image, quality, dpi)
        image_dict = (b"/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray "
                      b"/BitsPerComponent 8 /Filter /DCTDecode" % (width, height))
    page_width, page_height = width * POINTS_PER_INCH / dpi, height * POINTS_PER_INCH / dpi
    drawing = b"q %.4f 0 0 %.4f 0 0 cm /Scan Do Q" % (page_width, page_height)
    return pdf_of_objects([
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %.4f %.4f] /Resources << /XObject << /Scan 4 0 R >> >> "
        b"/Contents 5 0 R >>" % (page_width, page_height),
        stream(image_dict, data),
        stream(b"", drawing),
    ])


def write_capture(path, image, dpi, quality):
    """Writes `image` (uint8 grey, or bool with True = black) to `path` in the
    format its extension names."""
    extension = os.path.splitext(path)[1].lower()
    bilevel = image.dtype == bool
    if extension == ".pdf":
        with open(path, "wb") as out:
            out.write(scan_pdf(image, dpi, quality))
        return
    if extension in (".tif", ".tiff") and bilevel:
        tiff_g4.write_g4_tiff(path, image, dpi)
        return
    if extension in (".jpg", ".jpeg") and bilevel:
        raise ValueError(f"{path}: a black-and-white capture is not written as JPEG")
    if extension in (".jpg", ".jpeg"):
        with open(path, "wb") as out:
            out.write(encode_jpeg(image, quality, dpi))
        return
    grey = np.where(image, np.uint8(0), np.uint8(255)) if bilevel else image
    flags = {
        ".png": [cv2.IMWRITE_PNG_BILEVEL, int(bilevel)],
        ".tif": [cv2.IMWRITE_TIFF_XDPI, int(dpi), cv2.IMWRITE_TIFF_YDPI, int(dpi)],
        ".tiff": [cv2.IMWRITE_TIFF_XDPI, int(dpi), cv2.IMWRITE_TIFF_YDPI, int(dpi)],
    }
    check_extension(path)
    if not cv2.imwrite(path, grey, flags[extension]):
        raise OSError(f"cannot write {path}")
