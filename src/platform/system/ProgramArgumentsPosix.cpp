/*
 * Copies main's arguments into owned strings, then lists a pointer to each one.
 */
#include "platform/system/ProgramArguments.h"

namespace Tess::Platform {

ProgramArguments::ProgramArguments(int argc, char** argv) : texts_(argv, argv + argc)
{
    for (const std::string& text : texts_)
        pointers_.push_back(text.c_str());
}

} // namespace Tess::Platform
