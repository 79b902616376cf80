#pragma once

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
