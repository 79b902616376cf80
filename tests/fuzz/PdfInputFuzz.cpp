// libFuzzer target for limstamp's reading of a document: the reader that
// refuses damage, the search for the pattern images of an earlier stamping
// (emptied as a new stamping does) and the check of what covers each page.
// The pattern itself is not made (its generation takes a tenth of a second
// for an A4 page and does not look at the document).
//
// Input: a PDF document. Its seeds are tests/fuzz/corpus/pdf_input_fuzz: a
// text page, the same page stamped, a page covered by a filled rectangle
// and an image inside a form. Run it for longer with
// `bash scripts/fuzz.sh pdf_input_fuzz SECONDS`.
//
// Any document may be refused (StampError, or qpdf's own exceptions); a
// crash, a hang or a sanitizer report is a finding.

#include "tools/limstamp/EarlierPatterns.h"
#include "tools/limstamp/PageCover.h"
#include "tools/limstamp/PdfInput.h"
#include "tools/limstamp/StampError.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input as a file the reader can open by name, in memory.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : fd_(::memfd_create("pdf_input_fuzz", MFD_CLOEXEC))
    {
        for (std::size_t at = 0; fd_ >= 0 && at < size;) {
            const ssize_t n = ::write(fd_, data + at, size - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool open() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const MemoryFile file(data, size);
    if (!file.open())
        return 0;
    try {
        PdfInput pdf = ReadPdf(file.path());
        EmptyEarlierPatterns(*pdf.document);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*pdf.document).getAllPages())
            CoveringText(WhatCoversPage(*pdf.document, page));
        RefuseDamage(*pdf.document, file.path());
    } catch (const StampError&) {
    } catch (const std::exception&) {
        // qpdf's own refusal of what the reader let through
    }
    return 0;
}
