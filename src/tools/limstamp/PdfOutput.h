#pragma once

#include <string>
#include <string_view>

class QPDF;

// Writes the document to `path` ("-": standard output). A file is written in
// one step (a temporary file renamed into place), so a failure leaves the
// path as it was; standard output gets the document only once it is whole.
// Throws StampError.
void WritePdf(QPDF& document, const std::string& path, const std::string& inputPath);

// Copies bytes to standard output whole; throws StampError when it cannot.
void WriteStandardOutput(std::string_view bytes);

// Copies the document at `path` ("-": standard input) to standard output byte
// for byte. Throws StampError.
void CopyToStandardOutput(const std::string& path);
