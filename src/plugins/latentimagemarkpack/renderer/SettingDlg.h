#pragma once

#include "platform/core/FrameAllocator.h"
#include "plugins/latentimagemarkpack/renderer/DibBlock.h"

#include <cstdint>

// Parameter holder of one render. The render pipeline makes a fresh holder per
// call, so its texts are empty and the tracking record's caller slots receive
// the render call's own texts.
class CSettingDlg {
public:
    CSettingDlg();
    virtual ~CSettingDlg();

    // Renders one pattern page and writes the pattern file: collects the
    // tracking record, draws the word mask, lays the page out and writes the
    // file. Returns true when the file was written; on any failure nothing is
    // written and everything made is released.
    // Texts are zero-terminated narrow texts (tracking and extra text in the
    // ANSI code page); `outputPath` is UTF-16. `landscape` non-zero exchanges
    // width and height. A null cell list draws no dots of its kind.
    bool GeneratePatternImage(const char* tracking, const char16_t* outputPath, const char* serial,
                              const char* extra, std::int32_t pageWidth, std::int32_t pageHeight,
                              std::int32_t landscape, const std::int32_t* backgroundCells,
                              const std::int32_t* wordCells);

    // The same render up to the finished canvas, which is returned instead
    // of written (a 1-bit DibBlock, see PatternCanvas.h); empty on failure,
    // with the reason given to FailGeneration.
    DibBlock RenderPatternCanvas(const char* tracking, const char* serial, const char* extra,
                                 std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t landscape,
                                 const std::int32_t* backgroundCells, const std::int32_t* wordCells);

    std::int32_t optionFlag = 0;      // not used by the render output
    Tess::String extraText;           // cut to 64 characters into the record when not empty
    Tess::String serialText;          // cut to 10 characters
    std::int32_t number = 0;          // not used
    Tess::WString texts[3];           // not used
    Tess::String trackingText;        // cut to 32 characters
    Tess::WString text;               // not used
    std::int32_t number2 = 0;         // not used
};
