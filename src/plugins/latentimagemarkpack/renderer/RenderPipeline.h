#pragma once

#include "plugins/latentimagemarkpack/renderer/DibBlock.h"

#include <cstdint>

// Renders one pattern page into the pattern file at `outputPath` with a fresh
// parameter holder; see CSettingDlg::GeneratePatternImage. Reports nothing:
// a failed render shows only as the missing file. Never throws.
void renderPatternImage(const char* trackingText, const char16_t* outputPath, const char* serialNumber,
                        const char* extraText, std::int32_t pageWidth, std::int32_t pageHeight,
                        std::int32_t landscape, const std::int32_t* backgroundCells, const std::int32_t* wordCells);

// The same render kept in memory: the finished 1-bit canvas (see
// PatternCanvas.h), or an empty block with the reason given to
// FailGeneration.
DibBlock renderPatternCanvas(const char* trackingText, const char* serialNumber, const char* extraText,
                             std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t landscape,
                             const std::int32_t* backgroundCells, const std::int32_t* wordCells);
