#pragma once

#include <cstdint>

// Writes the pattern image file of a 1-bit canvas (see PatternCanvas.h), in
// the layout of patternformat/PatternFileFormat.h: the header, then the rows
// from the top of the image down in the canvas's bit order, then zeros up to
// the canvas's image size.
//
// `path` is a zero-terminated UTF-16 path. The file is written under a
// temporary name in the target's directory and renamed into place once
// complete, so an existing file is replaced whole and a failed write leaves
// neither a partial file nor the temporary one. The new file gets mode 0666
// less the umask. It is renamed into place without waiting for the disk (no fsync).
// Returns 1 on success, 0 when the canvas is null, not 1-bit or has no
// pixels, when the path is null or empty, or when any file operation fails.
int WriteCanvasFile(const std::uint8_t* canvas, const char16_t* path);
