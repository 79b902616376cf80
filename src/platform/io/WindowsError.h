#pragma once

#include <string>
#include <string_view>

// Windows only: wording of Windows errors (GetLastError, the results of the
// Reg* functions).
namespace Tess::Platform {

// The errno a Windows error stands for, so that the Windows side of a
// service words its failures as the POSIX side does ("No such file or
// directory") and callers test one set of codes.
int errnoOfWindowsError(unsigned long error);

// The system's own text for a Windows error (UTF-8, one line, without its
// closing full stop), or "error <number>" when the system has none. A text
// that names what failed by its first insert ("Bad EXE format for %1") gets
// `insert` there; other inserts stay as the system words them.
std::string windowsErrorText(unsigned long error, std::string_view insert = {});

} // namespace Tess::Platform
