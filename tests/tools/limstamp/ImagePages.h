#pragma once

// Pages drawn with images, made with qpdf: the pages whose own content hides
// the pattern laid under it, and their near misses.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <map>
#include <string>
#include <vector>

// Side of the test images in pixels: they are drawn scaled to the page.
constexpr int kImageSide = 8;

// An image of grey pixels, every one `grey` (0 black, 255 white), painting
// all of its square.
inline QPDFObjectHandle GreyImage(QPDF& pdf, int grey = 255)
{
    QPDFObjectHandle image = pdf.newStream(std::string(kImageSide * kImageSide, static_cast<char>(grey)));
    QPDFObjectHandle dictionary = image.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(kImageSide));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(kImageSide));
    dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return image;
}

// A one-bit stencil: it paints the fill colour where its bits are 0, and
// leaves the rest of its square alone.
inline QPDFObjectHandle MaskImage(QPDF& pdf)
{
    QPDFObjectHandle image = pdf.newStream(std::string(kImageSide, '\x55'));
    QPDFObjectHandle dictionary = image.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(kImageSide));
    dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(kImageSide));
    dictionary.replaceKey("/ImageMask", QPDFObjectHandle::newBool(true));
    dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
    return image;
}

// Content drawing the image `name` over the whole of a `width` x `height`
// page.
inline std::string FullPageImage(const std::string& name, double width = 595, double height = 842)
{
    return "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm " + name + " Do Q\n";
}

// One line of Helvetica (/F1) at (x, y).
inline std::string TextLine(const std::string& text, double x = 50, double y = 782)
{
    return "BT /F1 18 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + text + ") Tj ET\n";
}

// A page of `width` x `height` points drawn by `content`, with Helvetica as
// /F1 and `xobjects` under their names in its resources; not yet in a page
// tree.
inline QPDFObjectHandle DrawnPage(QPDF& pdf, const std::string& content,
                                  const std::map<std::string, QPDFObjectHandle>& xobjects = {}, double width = 595,
                                  double height = 842)
{
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height)));
    QPDFObjectHandle resources = QPDFObjectHandle::parse(
        "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >>");
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    for (const auto& [name, xobject] : xobjects)
        names.replaceKey(name, xobject);
    resources.replaceKey("/XObject", names);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", pdf.newStream(content));
    return page;
}

// Adds DrawnPage's page at the end of the document.
inline QPDFPageObjectHelper AddDrawnPage(QPDF& pdf, const std::string& content,
                                         const std::map<std::string, QPDFObjectHandle>& xobjects = {},
                                         double width = 595, double height = 842)
{
    QPDFPageObjectHelper page(DrawnPage(pdf, content, xobjects, width, height));
    QPDFPageDocumentHelper(pdf).addPage(page, false);
    return page;
}

// A page laid out as the print system's pdftopdf lays out its pages: each
// page of the job made a form, the sheet drawing the forms (one, or several
// side by side). Here the job's pages are all `jobPage`, placed into
// `places` on a sheet of `width` x `height` points.
inline QPDFPageObjectHelper AddSheetOfForms(QPDF& pdf, QPDFObjectHandle jobPage,
                                            const std::vector<QPDFObjectHandle::Rectangle>& places,
                                            double width = 595, double height = 842)
{
    QPDFObjectHandle form = QPDFPageObjectHelper(jobPage).getFormXObjectForPage();
    QPDFPageObjectHelper sheet = AddDrawnPage(pdf, "", {{"/Fm0", form}}, width, height);
    std::string content;
    for (const QPDFObjectHandle::Rectangle& place : places)
        content += sheet.placeFormXObject(form, "/Fm0", place);
    sheet.getObjectHandle().replaceKey("/Contents", pdf.newStream(content));
    return sheet;
}

// Writes the document to `path`.
inline void SaveDocument(QPDF& pdf, const std::string& path)
{
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}
