#include "plugins/latentimagemarkpack/renderer/WordMask.h"

#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/WordDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::int32_t kWordPointSize = 625;   // character height in points
constexpr std::int32_t kPointsPerInch = 72;
constexpr std::int32_t kMaskGuardPx = 8;
constexpr char16_t kWord[] = u"COPY ";
constexpr int kWordRepeats = 10;

// 45 degrees as the single-precision value with bit pattern 0x3F490FDC, one
// unit in the last place above the float nearest to pi/4. The line spacing
// along the left edge is the line step divided by its cosine, computed in
// single precision; the bit pattern fixes the argument exactly.
float LineAngle() noexcept
{
    constexpr std::uint32_t kBits = 0x3F490FDCu;
    float angle;
    std::memcpy(&angle, &kBits, sizeof angle);
    return angle;
}

// Windows MulDiv: number * numerator / denominator with a 64-bit product,
// rounded half away from zero; -1 when the denominator is 0 or the result
// does not fit 32 bits.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) noexcept
{
    if (denominator == 0)
        return -1;
    std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
    const std::int64_t result = product < 0 ? -magnitude : magnitude;
    if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min())
        return -1;
    return static_cast<std::int32_t>(result);
}

// value * emPx / unitsPerEm rounded half away from zero, for value >= 0.
std::int32_t ScaleUnits(std::int64_t value, std::int32_t emPx, std::int32_t unitsPerEm) noexcept
{
    if (value <= 0 || unitsPerEm <= 0)
        return 0;
    const std::int64_t scaled = (2 * value * emPx + unitsPerEm) / (2 * static_cast<std::int64_t>(unitsPerEm));
    return static_cast<std::int32_t>(std::min<std::int64_t>(scaled, std::numeric_limits<std::int32_t>::max()));
}

// Paints the rectangle (x, y, width, height) of the mask white, clipped to it.
void PaintWhite(std::uint8_t* mask, std::int32_t x, std::int32_t y, std::int32_t widthPx, std::int32_t heightPx)
{
    const std::int64_t x0 = std::max<std::int64_t>(0, x);
    const std::int64_t y0 = std::max<std::int64_t>(0, y);
    const std::int64_t x1 = std::min<std::int64_t>(DibWidth(mask), static_cast<std::int64_t>(x) + widthPx);
    const std::int64_t y1 = std::min<std::int64_t>(DibHeight(mask), static_cast<std::int64_t>(y) + heightPx);
    for (std::int64_t row = y0; row < y1; ++row)
        for (std::int64_t column = x0; column < x1; ++column)
            SetCanvasPixel(mask, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), 1);
}

// Paints the strips outside the state's margins white (x, y, width, height):
// top, bottom, then left and right between them.
void PaintMarginStrips(const RenderState& state, std::uint8_t* mask)
{
    const std::int32_t widthPx = DibWidth(mask), heightPx = DibHeight(mask);
    const std::int32_t left = state.leftMargin, right = state.rightMargin;
    const std::int32_t top = state.topMargin, bottom = state.bottomMargin;
    const std::int32_t middleHeight = heightPx - bottom - top;
    PaintWhite(mask, 0, 0, widthPx, top);
    PaintWhite(mask, 0, heightPx - bottom, widthPx, bottom);
    PaintWhite(mask, 0, top, left, middleHeight);
    PaintWhite(mask, widthPx - right, top, right, middleHeight);
}

} // namespace

std::int32_t WordFontHeight(std::int32_t screenDpi) noexcept
{
    if (screenDpi <= 0)
        return 0;
    const std::int32_t points = MulDiv(kWordPointSize, screenDpi, kPointsPerInch);
    return points > 0 ? -points : 0;
}

Tess::WString WordMaskText()
{
    Tess::WString text;
    for (int i = 0; i < kWordRepeats; ++i)
        text += kWord;
    return text;
}

WordMaskMetrics ScaleWordMaskMetrics(const FaceVerticalMetrics& units, std::int32_t emPx) noexcept
{
    WordMaskMetrics metrics;
    metrics.emHeightPx = emPx;
    metrics.ascentPx = ScaleUnits(units.winAscent, emPx, units.unitsPerEm);
    metrics.descentPx = ScaleUnits(units.winDescent, emPx, units.unitsPerEm);
    const std::int64_t winHeight = static_cast<std::int64_t>(units.winAscent) + units.winDescent;
    const std::int64_t hheaHeight = static_cast<std::int64_t>(units.hheaAscender) - units.hheaDescender;
    const std::int64_t gap = std::max<std::int64_t>(0, units.hheaLineGap - (winHeight - hheaHeight));
    metrics.externalLeadingPx = ScaleUnits(gap, emPx, units.unitsPerEm);
    metrics.lineStepPx = metrics.ascentPx + metrics.descentPx + metrics.externalLeadingPx;
    return metrics;
}

Tess::Vector<std::int64_t> WordLineTops(std::int32_t lineStepPx, WordLineInk ink, std::int32_t heightPx,
                                        WordLines lines)
{
    Tess::Vector<std::int64_t> tops;
    const float spacing = static_cast<float>(lineStepPx) / std::cos(LineAngle());
    for (std::int32_t i = 0; i < heightPx; ++i) {
        const auto top = static_cast<std::int64_t>(static_cast<float>(i) * spacing);
        if (lines == WordLines::Touching) {
            // Lines only move down as i grows: once the highest ink of a line
            // lies below the bitmap, no later line reaches it either.
            if (top + ink.topPx >= heightPx)
                break;
            if (top + ink.bottomPx <= 0)
                continue;
        }
        tops.push_back(top);
    }
    return tops;
}

void AttachMask(RenderState& state, DibBlock mask) noexcept
{
    state.maskBlock = std::move(mask);
    MaskAccessor accessor;
    accessor.leftMargin = state.leftMargin;
    accessor.rightMargin = state.rightMargin;
    accessor.topMargin = state.topMargin;
    accessor.bottomMargin = state.bottomMargin;
    accessor.guard = kMaskGuardPx;
    if (state.maskBlock.size() >= kInfoHeaderSize) {
        const std::uint8_t* header = state.maskBlock.data();
        accessor.mask = header;
        accessor.width = DibWidth(header);
        accessor.height = DibHeight(header);
        accessor.bits = DibPixelBits(header);
    }
    state.mask = accessor;
}

int BuildWordMask(RenderState& state) noexcept
{
    return BuildWordMask(state, WordLines::Touching);
}

int BuildWordMask(RenderState& state, WordLines lines, WordMaskFailure* failure) noexcept
{
    WordMaskFailure ignored = WordMaskFailure::None;
    WordMaskFailure& why = failure != nullptr ? *failure : ignored;
    why = WordMaskFailure::None;
    if (state.canvas == nullptr) {
        why = WordMaskFailure::NoCanvas;
        return 0;
    }
    try {
        const std::int32_t widthPx = DibWidth(state.canvas);
        const std::int32_t heightPx = DibHeight(state.canvas);
        if (widthPx <= 0 || heightPx <= 0) {
            why = WordMaskFailure::NoCanvas;
            return 0;
        }
        DibBlock mask;
        why = DrawWordMask(widthPx, heightPx, lines, mask);
        if (why != WordMaskFailure::None)
            return 0;
        PaintMarginStrips(state, mask.data());
        AttachMask(state, std::move(mask));
        return 1;
    } catch (const std::bad_alloc&) {
        why = WordMaskFailure::NoMemory;
        return 0;
    } catch (const std::length_error&) {
        why = WordMaskFailure::NoMemory;
        return 0;
    }
}
