#include "tools/limstamp/PdfInput.h"

#include "tools/limstamp/QpdfFailure.h"
#include "tools/limstamp/StampError.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <iostream>
#include <iterator>

namespace {

std::string ReadStandardInput()
{
    std::string bytes;
    std::cin.exceptions(std::ios::goodbit);
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad())
        throw StampError("standard input cannot be read");
    return bytes;
}

} // namespace

std::string InputName(const std::string& path)
{
    return path == "-" ? "standard input" : path;
}

void RefuseDamage(QPDF& document, const std::string& path)
{
    if (!document.anyWarnings())
        return;
    const std::vector<QPDFExc> warnings = document.getWarnings();
    throw StampError(InputName(path) + " is damaged: " + warnings.front().getMessageDetail());
}

PdfInput ReadPdf(const std::string& path)
{
    PdfInput input;
    input.document = std::make_unique<QPDF>();
    QPDF& document = *input.document;
    document.setSuppressWarnings(true);
    document.setAttemptRecovery(false);
    const std::string unreadable = InputName(path) + " is not a readable PDF document: ";
    RunQpdfStep(
        [&] {
            if (path == "-") {
                input.bytes = ReadStandardInput();
                document.processMemoryFile("standard input", input.bytes.data(), input.bytes.size());
            } else {
                document.processFile(path.c_str());
            }
            if (document.isEncrypted())
                throw StampError(InputName(path) + " is encrypted; an encrypted document is not stamped");
            // Walk the page tree now, so that a broken one is refused before any work.
            QPDFPageDocumentHelper(document).getAllPages();
        },
        unreadable, unreadable);
    RefuseDamage(document, path);
    return input;
}
