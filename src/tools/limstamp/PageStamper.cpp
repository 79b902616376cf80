/*
 * Puts one pattern drawing on each page of a qpdf document. A page's boxes, /Rotate and /UserUnit
 * go to FramePage, whose frame gives the pixel size that selects the image and the matrix that
 * places it; the image is then named in the page's resources, and that name goes into a short
 * content stream. Images are cached by pixel size and content streams by their text for the whole
 * run, so alike pages refer to the same objects.
 */
#include "tools/limstamp/PageStamper.h"

#include "tools/limstamp/EarlierPatterns.h"
#include "tools/limstamp/PageCover.h"
#include "tools/limstamp/PatternImageMark.h"
#include "tools/limstamp/StampError.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

PdfBox BoxOf(QPDFObjectHandle box, const char* name, int pageNumber)
{
    // The numbers as written: qpdf's rectangle would put the corners in order.
    if (!box.isRectangle())
        throw StampError("page " + std::to_string(pageNumber) + ": the " + name + " is not a rectangle");
    PdfBox numbers{};
    for (int i = 0; i < 4; ++i)
        numbers[static_cast<std::size_t>(i)] = box.getArrayItem(i).getNumericValue();
    return numbers;
}

// The page's /UserUnit: points per unit of its user space (1 when absent).
double UserUnitOf(QPDFPageObjectHelper& page, int pageNumber)
{
    QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
    if (unit.isNull())
        return 1;
    double value = 0;
    // NaN would pass the test for value <= 0, so finiteness is tested on its own.
    if (!unit.getValueAsNumber(value) || !std::isfinite(value) || value <= 0)
        throw StampError("page " + std::to_string(pageNumber) + ": /UserUnit is not a positive number");
    return value;
}

long long RotationOf(QPDFPageObjectHelper& page, int pageNumber)
{
    // /Rotate may be inherited from the page tree; it is only read, so no copy on the page is
    // asked for.
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (rotate.isNull())
        return 0;
    if (!rotate.isInteger())
        throw StampError("page " + std::to_string(pageNumber) + ": /Rotate is not a whole number");
    return rotate.getIntValue();
}

// A number as content stream operands want it: fixed point, no exponent.
std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string number(text);
    // 595.500000 becomes 595.5 and 100.000000 becomes 100, the point stopping the loop before the
    // zeros of the whole part. A tiny negative such as -0.0000001 prints as -0.000000 and ends as
    // 0.
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    return number == "-0" ? "0" : number;
}

// The page's own XObject resources, made when missing.
QPDFObjectHandle XObjectsOf(QPDFPageObjectHelper& page)
{
    // Asking for a copy gives the page its own /Resources when they are inherited or indirect, so
    // that changes here stay off other pages. The copy is shallow: an indirect /XObject inside it
    // can still be shared.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
    }
    return xobjects;
}

// The name the page's resources give `image`, adding it under a free name
// when they do not have it yet (resources shared by pages keep one entry).
std::string NameOn(QPDFPageObjectHelper& page, QPDFObjectHandle image)
{
    QPDFObjectHandle xobjects = XObjectsOf(page);
    // Objects are compared by their number and generation, so a second page sharing this
    // dictionary finds the entry the first one added.
    for (const std::string& key : xobjects.getKeys())
        if (xobjects.getKey(key).getObjGen() == image.getObjGen())
            return key;
    std::string name = kPatternImageNamePrefix;
    // Tries /LimPattern, then /LimPattern1, /LimPattern2 and so on, so that a name already in use
    // keeps its object.
    for (int suffix = 1; xobjects.hasKey(name); ++suffix)
        name = kPatternImageNamePrefix + std::to_string(suffix);
    xobjects.replaceKey(name, image);
    return name;
}

// An image mask paints in the current fill colour, hence the black set by 0 g; q and Q keep that
// and the matrix from the page's content. A matrix of 595 0 0 842 0 0 gives "q 0 g 595 0 0 842 0 0
// cm /LimPattern Do Q".
std::string DrawingOf(const PageFrame& frame, const std::string& imageName)
{
    std::string drawing = "q 0 g";
    for (const double operand : frame.matrix)
        drawing += " " + Number(operand);
    drawing += " cm " + imageName + " Do Q\n";
    return drawing;
}

} // namespace

QPDFObjectHandle PageStamper::ImageFor(const PageFrame& frame)
{
    const auto size = std::make_pair(frame.widthPx, frame.heightPx);
    if (const auto found = images_.find(size); found != images_.end())
        return found->second;

    QPDFObjectHandle image = document_.newStream();
    imageData_.Fill(image, frame.widthPx, frame.heightPx);
    QPDFObjectHandle dictionary = image.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(frame.widthPx));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(frame.heightPx));
    dictionary.replaceKey("/ImageMask", QPDFObjectHandle::newBool(true));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
    // A 0 bit paints (a dot), a 1 bit leaves the page as it is.
    dictionary.replaceKey("/Decode", QPDFObjectHandle::parse("[0 1]"));
    dictionary.replaceKey(kPatternImageMarkKey, QPDFObjectHandle::newBool(true));
    // Entered only once Fill has succeeded; the map's size is also the image count in the report.
    images_.emplace(size, image);
    return image;
}

QPDFObjectHandle PageStamper::SharedStream(const std::string& text)
{
    auto found = streams_.find(text);
    if (found == streams_.end())
        found = streams_.emplace(text, document_.newStream(text)).first;
    return found->second;
}

void PageStamper::Stamp(QPDFPageObjectHelper& page, int pageNumber)
{
    const PageFrame frame = FramePage(BoxOf(page.getCropBox(), "crop box", pageNumber),
                                      BoxOf(page.getMediaBox(), "media box", pageNumber),
                                      RotationOf(page, pageNumber), pageNumber, UserUnitOf(page, pageNumber));
    const std::string drawing = DrawingOf(frame, NameOn(page, ImageFor(frame)));
    if (!overlay_) {
        page.addPageContents(SharedStream(drawing), true);
        return;
    }
    // Whatever state the page's content leaves behind is closed before the
    // pattern is drawn.
    page.addPageContents(SharedStream("q\n"), true);
    page.addPageContents(SharedStream("Q\n" + drawing), false);
}

StampReport StampAllPages(QPDF& document, PagePatterns& patterns, bool overlay)
{
    StampReport report;
    // Goes first, because the new images carry the same mark by which earlier ones are known.
    report.earlierPatterns = EmptyEarlierPatterns(document);
    PageStamper stamper(document, patterns, overlay);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        ++report.pages;
        if (!overlay) {
            // Asked before Stamp, so the page is judged without the new drawing.
            if (const PageCovering covering = WhatCoversPage(document, page); covering != PageCovering::None)
                report.coveredPages.push_back({report.pages, covering});
        }
        stamper.Stamp(page, report.pages);
    }
    report.images = stamper.images();
    return report;
}
