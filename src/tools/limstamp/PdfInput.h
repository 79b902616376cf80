#pragma once

#include <memory>
#include <string>

class QPDF;

// A document read for stamping, with the bytes it was read from when they
// came from standard input (the reader keeps pointing into them).
struct PdfInput {
    std::string bytes;
    std::unique_ptr<QPDF> document;
};

// Reads the PDF document at `path` ("-": standard input). Only a sound,
// unencrypted document is taken: damage qpdf would have to repair (a
// truncated file, a broken cross-reference table) is refused, not guessed
// at. Throws StampError naming the input and what is wrong.
PdfInput ReadPdf(const std::string& path);

// Whether qpdf has noted any damage since the document was read; throws
// StampError naming the first when it has. Objects are read as they are
// needed, so damage can come to light while the pages are stamped or the
// document is written.
void RefuseDamage(QPDF& document, const std::string& path);

// The name a path is given in messages.
std::string InputName(const std::string& path);
