#pragma once

class QPDF;
class QPDFPageObjectHelper;

// How much of the visible page an image or a filled area must cover to hide the pattern laid
// under it: three quarters of the crop box. A picture printed as large as the
// page's printable area allows covers 85 to 95 % of it, one in another
// aspect ratio less; the record is not read back from what is left of a
// page covered to 89 %.
constexpr double kCoveringShare = 0.75;

// What of the page's own content hides the pattern laid under it.
enum class PageCovering {
    None,
    OpaqueImage,  // an image with no mask, no soft mask, not itself a mask
    FilledArea,   // a rectangle filled in any colour, white included
};

// The first thing the page's content paints opaque (no constant alpha below
// 1, the normal blend mode) over at least kCoveringShare of the page,
// following the forms it draws and their transformations. A content stream
// that cannot be followed counts as not covering: this only decides a
// warning, and what it notices while reading is not taken as damage to the
// document.
PageCovering WhatCoversPage(QPDF& document, QPDFPageObjectHelper& page);

// How a warning names it: "an opaque image", "an opaque filled area".
const char* CoveringText(PageCovering covering);
