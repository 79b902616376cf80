// textpdf: writes a plain text document of N pages of one paper size, to try
// limstamp on and to time it with. Usage: textpdf OUT.pdf PAGES [a4|letter|a3]
#include "tools/textpdf/TextPdf.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || std::atoi(argv[2]) < 1) {
        std::cerr << "usage: textpdf OUT.pdf PAGES [a4|letter|a3]\n";
        return 2;
    }
    const std::string paper = argc > 3 ? argv[3] : "a4";
    std::vector<TextPage> pages;
    for (int i = 1; i <= std::atoi(argv[2]); ++i) {
        const std::string text = "Page " + std::to_string(i) + " of the sample document";
        pages.push_back(paper == "letter" ? LetterPage(text) : paper == "a3" ? A3Page(text) : A4Page(text));
    }
    WriteTextPdf(argv[1], pages);
    return 0;
}
