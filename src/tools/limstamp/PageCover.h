#pragma once

class QPDF;
class QPDFPageObjectHelper;

// How much of the visible page an image must cover to hide the pattern laid
// under it: three quarters of the crop box. A picture printed as large as the
// page's printable area allows covers 85 to 95 % of it, one in another
// aspect ratio less; the record is not read back from what is left of a
// page covered to 89 %.
constexpr double kCoveringShare = 0.75;

// Whether the page's content draws an opaque image (no mask, no soft mask,
// not itself a mask) over at least kCoveringShare of the page, following the
// forms it draws and their transformations. A content stream that cannot be
// followed counts as not covering: this only decides a warning, and what it
// notices while reading is not taken as damage to the document.
bool OpaqueImageCoversPage(QPDF& document, QPDFPageObjectHelper& page);
