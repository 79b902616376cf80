/*
 * Turns the texts, page size and cell lists of one call into a finished 1-bit canvas, and
 * optionally into a file. Both free functions make a fresh CSettingDlg and hand over to its
 * methods; GeneratePatternImage itself goes through RenderPatternCanvas, so file and memory output
 * share one path. That path runs in fixed order: tracking record, canvas, word mask, layout, the
 * last two working on one RenderState. A failing step gives its reason to FailGeneration and
 * yields an empty block, which callers take as the failure sign.
 */
#include "plugins/latentimagemarkpack/renderer/RenderPipeline.h"

#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"
#include "plugins/latentimagemarkpack/renderer/GenerationError.h"
#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/SettingDlg.h"
#include "plugins/latentimagemarkpack/renderer/TrackingData.h"
#include "plugins/latentimagemarkpack/renderer/WordMask.h"
#include "platform/io/AtomicFile.h"

#include <cerrno>
#include <memory>
#include <new>
#include <string>

namespace {

// Words the reason after CreateCanvas returned an empty block, which does not itself say why. 0 x
// 7016 is reported as empty; 200000 x 200000 needs 25000 x 200000 bytes of rows, beyond the 32-bit
// size field, and gets the memory text.
std::string CanvasFailure(std::int32_t width, std::int32_t height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0)
        return "a page of " + size + " is empty: width and height must be positive";
    return "a page of " + size + " does not fit in memory";
}

std::string WordMaskFailureText(WordMaskFailure failure)
{
    switch (failure) {
    case WordMaskFailure::TooLarge:
        return "the word cannot be drawn at a screen resolution of " + std::to_string(ScreenDpi()) +
               " dpi (LIM_SCREEN_DPI): its characters are too large to draw";
    case WordMaskFailure::NoMemory:
        return "out of memory";
    case WordMaskFailure::NoCanvas:
        return "the word cannot be drawn: the page has no canvas";
    // None shares the general text, so a failure that left the reason unset still gets a message.
    case WordMaskFailure::NoFace:
    case WordMaskFailure::None:
        break;
    }
    return "the word cannot be drawn: no usable font face";
}

} // namespace

DibBlock CSettingDlg::RenderPatternCanvas(const char* tracking, const char* serial, const char* extra,
                                          std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t landscape,
                                          const std::int32_t* backgroundCells, const std::int32_t* wordCells)
{
    try {
        TrackingRecord record;
        if (!CollectTrackingData(*this, record)) {
            FailGeneration("the tracking data could not be collected");
            return {};
        }
        // Must follow the collection, which clears the whole record. A null text overwrites its
        // slot with an empty one, so nothing from the holder remains there.
        CopyCallTexts(record, tracking, serial, extra);

        // With landscape set, a 4960 x 7016 page becomes a canvas 7016 wide and 4960 high.
        const std::int32_t width = landscape != 0 ? pageHeight : pageWidth;
        const std::int32_t height = landscape != 0 ? pageWidth : pageHeight;
        DibBlock canvas = CreateCanvas(width, height);
        if (canvas.empty()) {
            FailGeneration(CanvasFailure(width, height));
            return {};
        }

        // The state is large (mask accessor, record, payload area): keep it off the stack.
        auto state = std::make_unique<RenderState>();
        // Borrowed pointer: the local block keeps ownership, so what is drawn through the state is
        // in the block returned below.
        state->canvas = canvas.data();
        state->canvasBitCount = DibBitCount(canvas.data());
        // Copied only now, so that the state's record includes the call's own texts.
        state->record = record;

        WordMaskFailure maskFailure = WordMaskFailure::None;
        if (!BuildWordMask(*state, WordLines::Touching, &maskFailure)) {
            FailGeneration(WordMaskFailureText(maskFailure));
            return {};
        }
        // Zero counts as failure here, as does a negative result.
        if (LayoutPattern(*state, backgroundCells, wordCells) <= 0) {
            FailGeneration("the pattern could not be laid out on the page");
            return {};
        }
        return canvas;
    } catch (const std::bad_alloc&) {
        FailGeneration("out of memory");
        return {};
    }
}

bool CSettingDlg::GeneratePatternImage(const char* tracking, const char16_t* outputPath,
                                       const char* serial, const char* extra, std::int32_t pageWidth,
                                       std::int32_t pageHeight, std::int32_t landscape,
                                       const std::int32_t* backgroundCells, const std::int32_t* wordCells)
{
    const DibBlock canvas =
        RenderPatternCanvas(tracking, serial, extra, pageWidth, pageHeight, landscape, backgroundCells, wordCells);
    // The reason has already been given to FailGeneration during rendering.
    if (canvas.empty())
        return false;
    if (WriteCanvasFile(canvas.data(), outputPath) == 0) {
        FailGeneration(std::string("cannot write the pattern file: ") + Tess::Platform::describeWriteError(errno));
        return false;
    }
    return true;
}

void renderPatternImage(const char* trackingText, const char16_t* outputPath, const char* serialNumber,
                        const char* extraText, std::int32_t pageWidth, std::int32_t pageHeight,
                        std::int32_t landscape, const std::int32_t* backgroundCells, const std::int32_t* wordCells)
{
    try {
        CSettingDlg holder;
        // The result is dropped, since this entry point returns nothing.
        holder.GeneratePatternImage(trackingText, outputPath, serialNumber, extraText, pageWidth, pageHeight,
                                    landscape, backgroundCells, wordCells);
    } catch (...) {
        // A failed render shows only as the missing pattern file.
    }
}

DibBlock renderPatternCanvas(const char* trackingText, const char* serialNumber, const char* extraText,
                             std::int32_t pageWidth, std::int32_t pageHeight, std::int32_t landscape,
                             const std::int32_t* backgroundCells, const std::int32_t* wordCells)
{
    try {
        CSettingDlg holder;
        return holder.RenderPatternCanvas(trackingText, serialNumber, extraText, pageWidth, pageHeight, landscape,
                                          backgroundCells, wordCells);
    } catch (const std::bad_alloc&) {
        // Covers the holder's constructor, which reserves its texts outside RenderPatternCanvas's
        // own try block.
        FailGeneration("out of memory");
        return {};
    }
}
