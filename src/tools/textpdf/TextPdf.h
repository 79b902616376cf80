#pragma once

#include <optional>
#include <string>
#include <vector>

// A page of a sample document: its media box [0 0 width height], an optional
// crop box, a /Rotate, and one line of text near its top-left corner.
struct TextPage {
    double width = 595.0;
    double height = 842.0;
    int rotate = 0;
    std::optional<std::vector<double>> cropBox;  // four numbers, as written
    std::string text = "Hello from the test document";
};

// A4, Letter and A3 in points.
inline TextPage A4Page(std::string text) { return {595.0, 842.0, 0, std::nullopt, std::move(text)}; }
inline TextPage LetterPage(std::string text) { return {612.0, 792.0, 0, std::nullopt, std::move(text)}; }
inline TextPage A3Page(std::string text) { return {842.0, 1191.0, 0, std::nullopt, std::move(text)}; }

// Writes a PDF document of these pages (Helvetica text, qpdf's writer) to `path`.
void WriteTextPdf(const std::string& path, const std::vector<TextPage>& pages);
