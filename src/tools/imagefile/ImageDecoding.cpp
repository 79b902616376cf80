#include "tools/imagefile/ImageDecoding.h"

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

PatternImage FirstPage(const std::function<void(const PageSink&)>& readPages)
{
    std::optional<PatternImage> first;
    readPages([&first](PatternImage&& page) {
        first.emplace(std::move(page));
        return false;
    });
    return std::move(*first);
}
