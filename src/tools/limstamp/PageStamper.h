#pragma once

#include "tools/limstamp/PageFrame.h"
#include "tools/limstamp/PatternImageData.h"
#include "tools/limstamp/StampReport.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class PagePatterns;
class QPDF;
class QPDFPageObjectHelper;

// Lays the pattern on the pages of one document as a 1-bit image mask (white
// stays transparent). Under the content: each page gets the drawing before
// its own content, so everything already on the page is drawn on top. Over
// it: the page's own content is closed in a saved graphics state and the
// drawing follows it. Pages of one size share one image object, and one
// drawing of it.
class PageStamper {
public:
    PageStamper(QPDF& document, PagePatterns& patterns, bool overlay)
        : document_(document), imageData_(patterns), overlay_(overlay)
    {
    }

    // Stamps page `pageNumber` (1-based). Throws StampError.
    void Stamp(QPDFPageObjectHelper& page, int pageNumber);

    std::size_t images() const { return images_.size(); }

private:
    QPDFObjectHandle ImageFor(const PageFrame& frame);
    QPDFObjectHandle SharedStream(const std::string& text);

    QPDF& document_;
    PatternImageData imageData_;
    bool overlay_;
    std::map<std::pair<std::int32_t, std::int32_t>, QPDFObjectHandle> images_;
    std::map<std::string, QPDFObjectHandle> streams_;  // content streams by their text
};

// Stamps every page of `document` (under their content, or over it with
// `overlay`); when under, notes the pages an opaque image covers.
StampReport StampAllPages(QPDF& document, PagePatterns& patterns, bool overlay);
