#pragma once

#include "plugins/latentimagemarkpack/renderer/DibBlock.h"
#include "plugins/latentimagemarkpack/renderer/WordMask.h"
#include "platform/core/FrameAllocator.h"

#include <cstdint>

// The drawing of the word lines by the platform's font engine, one definition
// per platform side (GDI on Windows, fontconfig and FreeType on Linux), and
// the line layout both sides share.

// Rows a line's ink can reach, relative to the line's reference point (y
// down): from topPx up to, not including, bottomPx. A side may give wider
// bounds than the ink; never narrower.
struct WordLineInk {
    std::int64_t topPx = 0;
    std::int64_t bottomPx = 0;
};

// Rows of the reference points of the lines drawn on a mask heightPx high,
// top to bottom. Line i, for i = 0 ... heightPx - 1, has its reference point
// at (0, trunc(i x s)), s the line step divided by the cosine of 45 degrees,
// all in single precision: consecutive lines lie one line step apart across
// the text direction. WordLines::Touching keeps only the lines whose ink rows
// meet the mask's rows.
Tess::Vector<std::int64_t> WordLineTops(std::int32_t lineStepPx, WordLineInk ink, std::int32_t heightPx,
                                        WordLines lines);

// Draws the word black into a new mask of widthPx x heightPx (both
// positive): the text WordMaskText() in the font the platform gives for a
// character height of WordFontHeight(ScreenDpi()), turned 45 degrees
// counter-clockwise, one line at each reference point of WordLineTops, the
// reference point being the top-left corner of the text cell. The mask is a
// packed 1-bit DIB as BitmapToDib gives it for a monochrome bitmap: 40-byte
// info header (pels per metre 0), colour 0 black, colour 1 white, rows
// bottom-up. On failure `mask` is left empty and the cause returned; may
// throw std::bad_alloc.
WordMaskFailure DrawWordMask(std::int32_t widthPx, std::int32_t heightPx, WordLines lines, DibBlock& mask);
