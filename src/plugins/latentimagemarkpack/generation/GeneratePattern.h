#pragma once

#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"
#include "plugins/latentimagemarkpack/renderer/DibBlock.h"
#include "platform/core/FrameAllocator.h"
#include "platform/io/Path.h"

#include <cstdint>

// One pattern generation: prepares the tracking texts (ANSI code page, the
// extra text cut to 63 bytes), takes the two dot cells of the model and
// darkness from the pattern list file "Qvxlim.xml" beside the output file or,
// when there is none, from the built-in catalogue, and renders the pattern
// file. The outcome is the file; when none is written, GenerationFailure()
// tells why. No file is written for an output path that is not well-formed
// UTF-16 (it would land under another name), with no pattern list file and a
// model index outside 0 .. 15 (no cells), or with a pattern list file that
// is not a regular file, cannot be read or is not a settings-store document
// (a page without its cells would carry no protection). Texts must not be
// null. May throw std::bad_alloc.
void GeneratePattern(std::int32_t modelIndex, std::int32_t darkPattern, const char* trackingText,
                     const char16_t* outputPath, const char* serialNumber, const char* extraText,
                     std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t landscape);

// What every page of one job shares, made ready once: the texts in the ANSI
// code page (the extra text cut to 63 bytes) and the two cell lists of the
// model and darkness.
struct PreparedGeneration {
    Tess::String trackingText;
    Tess::String serialNumber;
    Tess::String extraText;
    PatternCells cells;
};

// The cells from the pattern list file at `patternList` when one is given,
// otherwise from the built-in catalogue, as GeneratePattern takes them.
// Returns false, with the reason given to FailGeneration, when there are none.
bool PrepareGeneration(std::int32_t modelIndex, std::int32_t darkPattern, const char* trackingText,
                       const char* serialNumber, const char* extraText, const Tess::Path* patternList,
                       PreparedGeneration& prepared);

// Renders one page of a prepared generation in memory: the 1-bit canvas (see
// renderer/PatternCanvas.h), or an empty block with the reason given to
// FailGeneration. May throw std::bad_alloc.
DibBlock RenderPreparedPattern(PreparedGeneration& prepared, std::int32_t pageWidth, std::int32_t pageHeight,
                               std::int32_t landscape);
