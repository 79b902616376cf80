#pragma once

#include "platform/core/Export.h"

#include <string>
#include <vector>

namespace Tess::Platform {

// The program's arguments as UTF-8, the program's name first, from what main
// received. On Linux they are main's own bytes; on Windows main's are in the
// ANSI code page, so they are taken from the wide command line instead.
class TESS_API ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int count() const { return static_cast<int>(pointers_.size()); }
    const char* const* values() const { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
};

} // namespace Tess::Platform
