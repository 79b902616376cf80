#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <cstdint>
#include <memory>

class PagePatterns;

// The data of the pattern image streams of one document. A page size's image
// is made when a page of that size is stamped, which proves it can be made.
// Its compressed data stays with the stream while the images kept so far fit
// in a fixed budget; past it, the data is dropped and made again when the
// writer asks for it (a job's patterns give the same image for the same size
// every time), so that memory stays bounded whatever the number of sizes.
class PatternImageData {
public:
    // Compressed image data kept with the streams: an A4 pattern is 0.2 to
    // 0.9 MB, so a document of a few page sizes keeps every image and none
    // is made twice.
    static constexpr std::size_t kKeptImageBytes = 32u << 20;

    explicit PatternImageData(PagePatterns& patterns, std::size_t keptImageBytes = kKeptImageBytes);
    ~PatternImageData();
    PatternImageData(const PatternImageData&) = delete;
    PatternImageData& operator=(const PatternImageData&) = delete;

    // Gives `image` (a new stream) the Flate-compressed mask of a page
    // `widthPx` x `heightPx` pixels. Throws StampError as PagePatterns does.
    void Fill(QPDFObjectHandle image, std::int32_t widthPx, std::int32_t heightPx);

private:
    class Regeneration;

    PagePatterns& patterns_;
    std::shared_ptr<Regeneration> regeneration_;
    std::size_t keptImageBytes_;
    std::size_t keptBytes_ = 0;
};
