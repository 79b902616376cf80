#pragma once

class QPDF;
class QPDFPageObjectHelper;

// How much of the visible page an image must cover to hide the pattern laid
// under it: nine tenths of the crop box.
constexpr double kCoveringShare = 0.9;

// Whether the page's content draws an opaque image (no mask, no soft mask,
// not itself a mask) over at least kCoveringShare of the page, following the
// forms it draws and their transformations. A content stream that cannot be
// followed counts as not covering: this only decides a warning, and what it
// notices while reading is not taken as damage to the document.
bool OpaqueImageCoversPage(QPDF& document, QPDFPageObjectHelper& page);
