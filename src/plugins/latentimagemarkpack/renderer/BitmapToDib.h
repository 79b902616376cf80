#pragma once

#include "plugins/latentimagemarkpack/renderer/DibBlock.h"
#include "platform/system/MonoBitmap.h"
#include "platform/system/Palette.h"

#include <cstdint>

// Converts a device-dependent bitmap into a packed DIB: a 40-byte
// BITMAPINFOHEADER (the bitmap's width and height, planes 1, bit count =
// planes x bits per pixel, the given compression, other fields 0 apart from
// biSizeImage), the colour table (2^bitCount RGBQUADs, none above 256
// colours), then the pixel rows bottom-up, padded to 4 bytes.
//
// A monochrome bitmap gives a 1-bit DIB whose colour table is black (entry 0)
// then white (entry 1), whatever the palette. `palette` null means the stock
// default palette. Compression 3 (BI_BITFIELDS) is refused. Returns an empty
// block on refusal or when allocation or the pixel transfer fails.
DibBlock BitmapToDib(const Tess::Platform::MonoBitmap& bitmap, std::uint32_t compression,
                     const Tess::Platform::Palette* palette);
