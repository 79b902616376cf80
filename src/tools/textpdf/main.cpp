// textpdf: writes a plain text document of N pages of one paper size, to try
// limstamp on and to time it with; with --body each page is a letter's page
// full of 10.5 pt text. Usage: textpdf OUT.pdf PAGES [a4|letter|a3] [--body]
#include "tools/textpdf/TextPdf.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    const bool body = argc > 3 && std::strcmp(argv[argc - 1], "--body") == 0;
    const int named = body ? argc - 1 : argc;
    if (named < 3 || named > 4 || std::atoi(argv[2]) < 1) {
        std::cerr << "usage: textpdf OUT.pdf PAGES [a4|letter|a3] [--body]\n";
        return 2;
    }
    const std::string paper = named > 3 ? argv[3] : "a4";
    std::vector<TextPage> pages;
    for (int i = 1; i <= std::atoi(argv[2]); ++i) {
        const std::string text = "Page " + std::to_string(i) + " of the sample document";
        TextPage page = paper == "letter" ? LetterPage(text) : paper == "a3" ? A3Page(text) : A4Page(text);
        if (body)
            page.body = BodyText(page.width, page.height, static_cast<unsigned>(i));
        pages.push_back(page);
    }
    WriteTextPdf(argv[1], pages);
    return 0;
}
