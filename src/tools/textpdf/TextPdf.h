#pragma once

#include <optional>
#include <string>
#include <vector>

// A page of a sample document: its media box [0 0 width height], an optional
// crop box, a /Rotate, one line of text near its top-left corner and, for a
// letter, body text under it.
struct TextPage {
    double width = 595.0;
    double height = 842.0;
    int rotate = 0;
    std::optional<std::vector<double>> cropBox;  // four numbers, as written
    std::string text = "Hello from the test document";
    std::vector<std::string> body = {};   // lines of 10.5 pt text, 13 pt apart
};

// Body lines that fill a page of `width` x `height` points within margins of
// an inch less a fifth, 10.5 pt Helvetica on a 13 pt leading, as a letter's
// page of text: words of ordinary lengths, the same for the same `seed`.
std::vector<std::string> BodyText(double width, double height, unsigned seed);

// A4, Letter and A3 in points.
inline TextPage A4Page(std::string text) { return {595.0, 842.0, 0, std::nullopt, std::move(text)}; }
inline TextPage LetterPage(std::string text) { return {612.0, 792.0, 0, std::nullopt, std::move(text)}; }
inline TextPage A3Page(std::string text) { return {842.0, 1191.0, 0, std::nullopt, std::move(text)}; }

// Writes a PDF document of these pages (Helvetica text, qpdf's writer) to `path`.
void WriteTextPdf(const std::string& path, const std::vector<TextPage>& pages);
