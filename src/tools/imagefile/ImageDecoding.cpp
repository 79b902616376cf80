/*
 * Gives image readers their shared steps: size check, blank page, stated resolution and first
 * page. Size and memory failures leave as a PatternFileError that starts with the format's name.
 * The size check must come before the page is made, which narrows both sides to 32 bits.
 */
#include "tools/imagefile/ImageDecoding.h"

#include <cmath>
#include <optional>

#include <new>

void FailImage(const char* format, const std::string& what)
{
    throw PatternFileError(std::string(format) + ": " + what);
}

std::string ImageSizeText(std::uint64_t widthPx, std::uint64_t heightPx)
{
    return std::to_string(widthPx) + " x " + std::to_string(heightPx);
}

void CheckImagePixels(const char* format, std::uint64_t widthPx, std::uint64_t heightPx, std::uint64_t leastSide)
{
    if (widthPx < leastSide || heightPx < leastSide)
        FailImage(format, TooSmallText(widthPx, heightPx, leastSide));
    // With both sides at most 2^31 - 1 the product stays below 2^62, so it cannot wrap.
    if (widthPx * heightPx > kMaxImagePixels)
        FailImage(format, "image of " + ImageSizeText(widthPx, heightPx) + " pixels is too large (more than " +
                              std::to_string(kMaxImagePixels) + " pixels)");
}

PatternImage NewWhiteImage(const char* format, std::uint64_t widthPx, std::uint64_t heightPx)
{
    try {
        return PatternImage(static_cast<std::int32_t>(widthPx), static_cast<std::int32_t>(heightPx));
    } catch (const std::bad_alloc&) {
        FailImage(format, "not enough memory for a " + ImageSizeText(widthPx, heightPx) + " image");
    }
}

double StatedDpi(double perUnitX, double perUnitY, ResolutionUnit unit)
{
    constexpr double kCentimetresPerInch = 2.54, kMetresPerInch = 0.0254;
    // Negating the whole test also catches NaN, which fails every comparison.
    if (!(perUnitX > 0 && perUnitY > 0 && std::isfinite(perUnitX) && std::isfinite(perUnitY)))
        return 0;
    const double mean = (perUnitX + perUnitY) / 2;
    switch (unit) {
    case ResolutionUnit::Inch:
        return mean;
    case ResolutionUnit::Centimetre:
        // For example, 118.11 pixels per centimetre x 2.54 gives about 300 per inch.
        return mean * kCentimetresPerInch;
    case ResolutionUnit::Metre:
        return mean * kMetresPerInch;
    case ResolutionUnit::None:
        break;
    }
    return 0;
}

PatternImage FirstPage(const std::function<void(const PageSink&)>& readPages, PageDetails* details)
{
    std::optional<PatternImage> first;
    readPages([&first, details](PatternImage&& page, PageDetails&& given) {
        // A second call would replace the kept page, so readPages must stop on false.
        first.emplace(std::move(page));
        if (details != nullptr)
            *details = std::move(given);
        return false;
    });
    // Needs readPages to have delivered a page or thrown.
    return std::move(*first);
}
