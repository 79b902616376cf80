/*
 * Splits the process's wide command line into UTF-8 strings, falling back to main's arguments when
 * the split fails, then lists a pointer to each.
 */
#include "platform/system/ProgramArguments.h"

#include "platform/text/TextConversion.h"

#include <windows.h>
#include <shellapi.h>

namespace Tess::Platform {

ProgramArguments::ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i)
            texts_.emplace_back(toNarrow(std::u16string_view(reinterpret_cast<const char16_t*>(wide[i]))));
        LocalFree(wide);
    } else {
        texts_.assign(argv, argv + argc);  // the ANSI form is better than none
    }
    // Pointers wait until texts_ is full, because growing it could move the strings.
    for (const std::string& text : texts_)
        pointers_.push_back(text.c_str());
}

} // namespace Tess::Platform
