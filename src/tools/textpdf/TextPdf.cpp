/*
 * Builds a PDF document in memory with qpdf, one page for each TextPage, and writes it to a file.
 * The font is a single indirect object that the resources of each page refer to, so a long
 * document carries it once. The writer runs last, when the page tree is complete.
 */
#include "tools/textpdf/TextPdf.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <sstream>

namespace {

QPDFObjectHandle NumberArray(const std::vector<double>& numbers)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    // At most three decimals, trailing zeros trimmed: 595.0 is written as 595.
    for (const double number : numbers)
        array.appendItem(QPDFObjectHandle::newReal(number, 3, true));
    return array;
}

} // namespace

void WriteTextPdf(const std::string& path, const std::vector<TextPage>& pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFPageDocumentHelper document(pdf);
    for (const TextPage& spec : pages) {
        std::ostringstream content;
        // PDF counts y upwards from the bottom edge, so the baseline is taken down from the
        // height: a page 842 high has it at y = 782.
        content << "BT /F1 18 Tf 50 " << spec.height - 60 << " Td (" << spec.text << ") Tj ET\n";
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", NumberArray({0, 0, spec.width, spec.height}));
        if (spec.cropBox)
            page.replaceKey("/CropBox", NumberArray(*spec.cropBox));
        if (spec.rotate != 0)
            page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(spec.rotate));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        resources.replaceKey("/Font", fonts);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", pdf.newStream(content.str()));
        // The false puts the page after those already added.
        document.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}
