#include "tools/limstamp/PdfInput.h"

#include "tools/limstamp/QpdfFailure.h"
#include "tools/limstamp/StampError.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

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

// Page trees deeper than this are refused before anything walks them: qpdf's
// own walk of the tree recurses, and a hostile document thousands of levels
// deep would overflow the stack. Real documents stay within a few levels.
constexpr std::size_t kMaxPageTreeDepth = 256;

// Refuses a page tree deeper than kMaxPageTreeDepth, measured without
// recursion; each node is visited once, so a cycle ends the walk.
void RefuseDeepPageTree(QPDF& document, const std::string& path)
{
    QPDFObjectHandle pages = document.getRoot().getKey("/Pages");
    if (!pages.isDictionary())
        return;  // the page walk reports a missing tree
    std::set<QPDFObjGen> seen;
    std::vector<std::pair<QPDFObjectHandle, std::size_t>> open{{pages, 1}};
    while (!open.empty()) {
        auto [node, depth] = open.back();
        open.pop_back();
        if (depth > kMaxPageTreeDepth)
            throw StampError(InputName(path) + " is not a readable PDF document: its page tree is more than " +
                             std::to_string(kMaxPageTreeDepth) + " levels deep");
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (!kids.isArray())
            continue;
        for (int i = 0; i < kids.getArrayNItems(); ++i) {
            QPDFObjectHandle kid = kids.getArrayItem(i);
            if (!kid.isDictionary() || (kid.isIndirect() && !seen.insert(kid.getObjGen()).second))
                continue;
            open.emplace_back(kid, depth + 1);
        }
    }
}

// Refuses an input path that names a folder, which qpdf would report as a
// short read of a damaged file.
void RefuseFolder(const std::string& path)
{
    struct stat node {};
    if (path != "-" && ::stat(path.c_str(), &node) == 0 && S_ISDIR(node.st_mode))
        throw StampError("cannot read " + path + ": " + std::strerror(EISDIR));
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
    RefuseFolder(path);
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
            RefuseDeepPageTree(document, path);
            QPDFPageDocumentHelper(document).getAllPages();
        },
        unreadable, unreadable);
    RefuseDamage(document, path);
    return input;
}
