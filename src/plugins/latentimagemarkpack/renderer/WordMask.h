#pragma once

#include "plugins/latentimagemarkpack/renderer/DibBlock.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/ScreenResolution.h"
#include "platform/core/FrameAllocator.h"

#include <cstdint>

// The word mask: the hidden word "COPY " (repeated 10 times per line) drawn
// black on white into a 1-bit bitmap of the canvas size, in lines that start
// at the left edge and climb up-right at 45 degrees. The layout reads it
// through the mask accessor of `RenderState` to choose, module by module,
// between the background cells (white) and the word cells (black).
//
// The font is "Arial" (normal weight, upright) at a character height of 625
// points at the screen's logical resolution (833 pixels at 96 per inch),
// drawn monochrome by the platform's font engine: GDI on Windows, FreeType
// with the face fontconfig matches on Linux (WordDrawing.h). Everything else
// (the text, the size, the line layout, the margins, the accessor) is the
// same on both.

// The font family the word is asked for in (ASCII).
constexpr char kWordFamily[] = "Arial";

// Text metrics of the word font in whole pixels, derived from the face as the
// platform's text metrics are: from the OS/2 win ascent and descent and the
// hhea line gap, each scaled to the em height and rounded half away from zero.
struct WordMaskMetrics {
    std::int32_t emHeightPx = 0;          // requested character height (em), pixels
    std::int32_t ascentPx = 0;            // tmAscent: baseline to the top of the text cell
    std::int32_t descentPx = 0;           // tmDescent: baseline to the bottom of the text cell
    std::int32_t externalLeadingPx = 0;   // tmExternalLeading, never negative
    std::int32_t lineStepPx = 0;          // tmHeight + tmExternalLeading, across the text direction
};

// Vertical metrics of a face in font units, as stored in its tables.
struct FaceVerticalMetrics {
    std::int32_t unitsPerEm = 0;     // head.unitsPerEm, positive
    std::int32_t winAscent = 0;      // OS/2 usWinAscent
    std::int32_t winDescent = 0;     // OS/2 usWinDescent (positive below the baseline)
    std::int32_t hheaAscender = 0;   // hhea ascender
    std::int32_t hheaDescender = 0;  // hhea descender (negative below the baseline)
    std::int32_t hheaLineGap = 0;    // hhea lineGap
};

// The face the word is drawn with.
struct WordFace {
    Tess::String file;        // font file path; empty where the system does not name it (GDI)
    std::int32_t index = 0;   // face index within the file
    Tess::String family;      // family name of the matched face, e.g. "Liberation Sans"
};

// The requested character height for a screen resolution: -MulDiv(625, dpi, 72)
// with MulDiv rounding half away from zero (-833 at 96, -1042 at 120, -1250 at
// 144). Negative: the em height in pixels. 0 when dpi is not positive.
std::int32_t WordFontHeight(std::int32_t screenDpi) noexcept;

// The word text: "COPY " 10 times, 50 UTF-16 code units.
Tess::WString WordMaskText();

// Scales face metrics to an em of emPx pixels (positive):
//   ascent   = round(winAscent * em / upem)
//   descent  = round(winDescent * em / upem)
//   external = round(max(0, lineGap - ((winAscent + winDescent) - (ascender - descender))) * em / upem)
//   lineStep = ascent + descent + external
// The external leading is the part of the hhea line gap not already covered
// by the win metrics' extra height over the hhea ascender and descender; for a
// face whose two sets of metrics agree (Arial, Liberation Sans) it is the line
// gap itself. Rounding is half away from zero. Liberation Sans at 833: 754 +
// 177 + 27 = 958.
WordMaskMetrics ScaleWordMaskMetrics(const FaceVerticalMetrics& units, std::int32_t emPx) noexcept;

// The face the platform gives for family "Arial", normal weight, upright,
// outline: on Linux the one fontconfig matches (false when it offers no font
// file), on Windows the one GDI selects for the word's font (false when it
// selects none). One definition per platform side.
bool MatchWordFace(WordFace& face);

// Reads the face's vertical metrics from its tables (FreeType on Linux, the
// tables GDI hands out on Windows). Faces without an OS/2 table use the hhea
// ascender and descender for the win metrics. False when the face cannot be
// opened. One definition per platform side.
bool ReadFaceVerticalMetrics(const WordFace& face, FaceVerticalMetrics& units);

// Which text lines BuildWordMask draws. Both give the same mask: a line drawn
// in full paints nothing outside the bitmap, and Touching leaves out only the
// lines none of whose glyphs can reach the bitmap.
enum class WordLines {
    Touching,  // only lines with a glyph that can reach the bitmap (the fast path)
    All,       // every one of the H lines, H the mask height
};

// Why BuildWordMask drew no mask.
enum class WordMaskFailure {
    None,
    NoCanvas,  // no canvas, or one whose width or height is not positive
    NoFace,    // the platform offers no face for the word, or cannot open or select it
    TooLarge,  // the characters at the screen resolution cannot be sized or drawn
    NoMemory,  // the mask, the glyph images or the drawing surface do not fit in memory
};

// Draws the word mask of the canvas size (read from the canvas header at
// state.canvas), paints the strips outside state's margins white, stores the
// mask as a packed 1-bit DIB (colour 0 black, colour 1 white) in
// state.maskBlock and fills state.mask (AttachMask). Returns 1 when the mask
// and its accessor are ready; 0 on any failure, leaving the state unchanged,
// with its cause in *failure when `failure` is not null (None after success).
// Runs on the caller's thread; no exception leaves it.
int BuildWordMask(RenderState& state) noexcept;
int BuildWordMask(RenderState& state, WordLines lines, WordMaskFailure* failure = nullptr) noexcept;

// Stores `mask` (a packed DIB, or empty) in state.maskBlock and fills
// state.mask from it: mask header, width and height from the header, the
// state's four margins, guard 8, the pixel-rows address. The accessor points
// into state.maskBlock and stays valid until that block changes. An empty
// block leaves a null accessor with zero width and height.
void AttachMask(RenderState& state, DibBlock mask) noexcept;
