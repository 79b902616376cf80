#pragma once

#include "tools/limstamp/PageFrame.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class PagePatterns;
class QPDF;
class QPDFPageObjectHelper;

// Lays the pattern under the pages of one document: each page gets, before
// its own content, a drawing of the pattern image as a 1-bit image mask
// (white stays transparent), so everything already on the page is drawn on
// top. Pages of one size share one image object, and one drawing of it.
class PageStamper {
public:
    PageStamper(QPDF& document, PagePatterns& patterns) : document_(document), patterns_(patterns) {}

    // Stamps page `pageNumber` (1-based). Throws StampError.
    void Stamp(QPDFPageObjectHelper& page, int pageNumber);

    std::size_t images() const { return images_.size(); }

private:
    QPDFObjectHandle ImageFor(const PageFrame& frame);

    QPDF& document_;
    PagePatterns& patterns_;
    std::map<std::pair<std::int32_t, std::int32_t>, QPDFObjectHandle> images_;
    std::map<std::string, QPDFObjectHandle> drawings_;  // content streams by their text
};

// Stamps every page of `document`; returns how many pages there were.
int StampAllPages(QPDF& document, PagePatterns& patterns, std::size_t* imageCount = nullptr);
