#pragma once

#include <cstdint>

// Writes the pattern image file of a 1-bit canvas (see PatternCanvas.h).
// File layout, little-endian, exactly 20 + S bytes:
//
//   0   4  magic: 0x1B 'L' 'I' 'M'
//   4   4  header length, 20
//   8   4  data length S = ceil(width / 32) x 4 x height (the canvas biSizeImage)
//   12  4  width in pixels
//   16  4  height in pixels
//   20  S  the rows from the top of the image down, each ceil(width / 8) bytes
//          with no padding, canvas bit order (most significant bit leftmost,
//          0 = black dot); then zeros up to S bytes
//
// `path` is a zero-terminated UTF-16 path. The file is written under a
// temporary name in the target's directory and renamed into place once
// complete, so an existing file is replaced whole and a failed write leaves
// neither a partial file nor the temporary one. The new file gets mode 0666
// less the umask. It is renamed into place without waiting for the disk (no fsync).
// Returns 1 on success, 0 when the canvas is null, not 1-bit or has no
// pixels, when the path is null or empty, or when any file operation fails.
int WriteCanvasFile(const std::uint8_t* canvas, const char16_t* path);
