#include "tools/textpdf/TextPdf.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <random>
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

// The page's margins, the body's size and leading, points.
constexpr double kMargin = 56.0;
constexpr double kBodySize = 10.5;
constexpr double kLeading = 13.0;
// Helvetica's mean advance per character of running text, a share of its size.
constexpr double kMeanAdvance = 0.5;

} // namespace

std::vector<std::string> BodyText(double width, double height, unsigned seed)
{
    static const char* const kWords[] = {"the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as",
                                         "was", "with", "be", "by", "on", "not", "this", "are", "or", "from",
                                         "at", "which", "but", "have", "an", "they", "were", "there", "been",
                                         "one", "all", "their", "has", "would", "when", "will", "more", "can",
                                         "some", "about", "into", "than", "them", "only", "letter", "payment",
                                         "account", "regards", "document", "printed", "sincerely", "office"};
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    const auto perLine = static_cast<std::size_t>((width - 2 * kMargin) / (kBodySize * kMeanAdvance));
    std::vector<std::string> lines;
    for (double y = height - kMargin - 2 * kLeading; y > kMargin; y -= kLeading) {
        std::string line;
        while (true) {
            const std::string word = kWords[pick(random)];
            if (line.size() + 1 + word.size() > perLine)
                break;
            line += (line.empty() ? "" : " ") + word;
        }
        lines.push_back(line);
    }
    return lines;
}

void WriteTextPdf(const std::string& path, const std::vector<TextPage>& pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFPageDocumentHelper document(pdf);
    for (const TextPage& spec : pages) {
        std::ostringstream content;
        content << "BT /F1 18 Tf 50 " << spec.height - 60 << " Td (" << spec.text << ") Tj ET\n";
        if (!spec.body.empty()) {
            content << "BT /F1 " << kBodySize << " Tf " << kLeading << " TL " << kMargin << " "
                    << spec.height - kMargin - 2 * kLeading << " Td\n";
            for (const std::string& line : spec.body)
                content << "(" << line << ") Tj T*\n";
            content << "ET\n";
        }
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
        document.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}
