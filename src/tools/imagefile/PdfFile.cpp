/*
 * Loads a PDF from memory with poppler and turns its pages, one after another, into 1-bit pages.
 * ParsePdfPages checks the document as a whole, then draws, cuts and hands over each page before
 * it creates the next; ParsePdf takes the same path through FirstPage. What poppler reports
 * arrives through a callback into a per-thread string, which FailPdf adds to its own text. That
 * string has to be cleared before a document is loaded, or a failure could quote an earlier one.
 */
#include "tools/imagefile/PdfFile.h"

#include "tools/imagefile/GreyCut.h"
#include "tools/imagefile/ImageDecoding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

namespace {

constexpr char kFormat[] = "PDF";
constexpr double kPointsPerInch = 72.0;

// poppler's messages go to one function for the whole process; each thread
// keeps the first of its own read.
thread_local std::string firstMessage;

void KeepMessage(const std::string& message, void*)
{
    // Later messages are dropped, so a failure quotes the first report, not those that followed
    // from it.
    if (firstMessage.empty())
        firstMessage = message;
}

// For failures that poppler may have explained; limits checked here go to FailImage directly,
// without its message.
[[noreturn]] void FailPdf(const std::string& what)
{
    FailImage(kFormat, firstMessage.empty() ? what : what + ": " + firstMessage);
}

// One page drawn into a 1-bit page.
PatternImage DrawPage(const poppler::page& page, int number, std::uint64_t leastSide, TonerCoverage& coverage)
{
    const std::string which = "page " + std::to_string(number);
    // The page's size as drawn, checked before the drawing is made.
    const poppler::rectf box = page.page_rect(poppler::media_box);
    // 600 / 72 is about 8.33 pixels a point: a page of 595 x 842 points gives 4958.3 x 7016.7,
    // rounded up to 4959 x 7017.
    const double scale = kPdfRenderDpi / kPointsPerInch;
    const double widthPx = std::ceil(std::abs(box.width()) * scale), heightPx = std::ceil(std::abs(box.height()) * scale);
    // Written as a negated "all in range" so that a NaN side fails too; the casts to integers
    // below rely on these bounds.
    if (!(widthPx >= 1 && heightPx >= 1 && widthPx <= static_cast<double>(kMaxImageSide) &&
          heightPx <= static_cast<double>(kMaxImageSide)))
        FailImage(kFormat, which + ": its size cannot be drawn");
    CheckImagePixels(kFormat, static_cast<std::uint64_t>(widthPx), static_cast<std::uint64_t>(heightPx), leastSide);

    poppler::page_renderer renderer;
    renderer.set_render_hints(0);  // no anti-aliasing: a dot stays a dot
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_paper_color(0xFFFFFFFF);
    const poppler::image drawn = renderer.render_page(&page, kPdfRenderDpi, kPdfRenderDpi);
    if (!drawn.is_valid() || drawn.format() != poppler::image::format_gray8)
        FailPdf(which + " cannot be drawn");

    const auto width = static_cast<std::uint64_t>(drawn.width()), height = static_cast<std::uint64_t>(drawn.height());
    // The copy below goes by the size poppler actually drew, so that size has to pass the same
    // limits as the computed one.
    CheckImagePixels(kFormat, width, height, leastSide);
    GreyImage grey = NewGreyImage(kFormat, width, height);
    const auto* rows = reinterpret_cast<const std::uint8_t*>(drawn.const_data());
    // Rows in poppler's image start bytes_per_row() apart, which may be more than the width; the
    // grey page holds them without gaps.
    for (std::uint64_t y = 0; y < height; ++y)
        std::copy_n(rows + y * static_cast<std::uint64_t>(drawn.bytes_per_row()), width,
                    grey.pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
    return CutGreyPage(kFormat, grey, &coverage);
}

} // namespace

void ParsePdfPages(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide,
                   const PageSink& use)
{
    static std::once_flag quiet;
    // The handler is set once for the process, while the message it fills belongs to the calling
    // thread.
    std::call_once(quiet, [] { poppler::set_debug_error_function(KeepMessage, nullptr); });
    firstMessage.clear();
    // poppler takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<std::size_t>(INT_MAX))
        FailImage(kFormat, "file of " + std::to_string(size) + " bytes is too large");

    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(reinterpret_cast<const char*>(bytes), static_cast<int>(size)));
    if (!document)
        FailPdf("not a PDF document that can be read");
    if (document->is_locked())
        FailImage(kFormat, "the document is encrypted");
    const int pages = document->pages();
    if (pages < 1)
        FailImage(kFormat, "the document has no page");
    if (pages > kMaxPagesPerFile)
        FailImage(kFormat, std::to_string(pages) + " pages, more than the " + std::to_string(kMaxPagesPerFile) +
                               " read from one file");
    for (int index = 0; index < pages; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page)
            FailPdf("page " + std::to_string(index + 1) + " cannot be read");
        // Drawn at the page's own size: the file states no scan resolution.
        PageDetails details;
        // A page that fails here throws after the earlier ones have already been handed to `use`.
        PatternImage drawn = DrawPage(*page, index + 1, leastSide, details.coverage);
        if (!use(std::move(drawn), std::move(details)))
            return;
    }
}

PatternImage ParsePdf(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide)
{
    return FirstPage([&](const PageSink& use) { ParsePdfPages(bytes, size, leastSide, use); });
}
