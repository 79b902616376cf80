#include "plugins/latentimagemarkpack/renderer/RenderPipeline.h"

#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"
#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/RenderState.h"
#include "plugins/latentimagemarkpack/renderer/SettingDlg.h"
#include "plugins/latentimagemarkpack/renderer/TrackingData.h"
#include "plugins/latentimagemarkpack/renderer/WordMask.h"

#include <memory>
#include <new>

bool CSettingDlg::GeneratePatternImage(const char* tracking, const char16_t* outputPath,
                                       const char* serial, const char* extra, std::int32_t pageWidth,
                                       std::int32_t pageHeight, std::int32_t landscape,
                                       const std::int32_t* backgroundCells, const std::int32_t* wordCells)
{
    try {
        TrackingRecord record;
        if (!CollectTrackingData(*this, record))
            return false;
        CopyCallTexts(record, tracking, serial, extra);

        const std::int32_t width = landscape != 0 ? pageHeight : pageWidth;
        const std::int32_t height = landscape != 0 ? pageWidth : pageHeight;
        DibBlock canvas = CreateCanvas(width, height);
        if (canvas.empty())
            return false;

        // The state is large (mask accessor, record, payload area): keep it off the stack.
        auto state = std::make_unique<RenderState>();
        state->canvas = canvas.data();
        state->canvasBitCount = DibBitCount(canvas.data());
        state->record = record;

        if (!BuildWordMask(*state))
            return false;
        if (LayoutPattern(*state, backgroundCells, wordCells) <= 0)
            return false;
        return WriteCanvasFile(canvas.data(), outputPath) != 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void renderPatternImage(const char* trackingText, const char16_t* outputPath, const char* serialNumber,
                        const char* extraText, std::int32_t pageWidth, std::int32_t pageHeight,
                        std::int32_t landscape, const std::int32_t* backgroundCells, const std::int32_t* wordCells)
{
    try {
        CSettingDlg holder;
        holder.GeneratePatternImage(trackingText, outputPath, serialNumber, extraText, pageWidth, pageHeight,
                                    landscape, backgroundCells, wordCells);
    } catch (...) {
        // A failed render shows only as the missing pattern file.
    }
}
