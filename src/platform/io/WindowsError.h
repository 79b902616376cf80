#pragma once

// Windows only: the errno a Windows error (GetLastError) stands for, so that
// the Windows side of a service words its failures as the POSIX side does
// ("No such file or directory") and callers test one set of codes.
namespace Tess::Platform {

int errnoOfWindowsError(unsigned long error);

} // namespace Tess::Platform
