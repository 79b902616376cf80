#pragma once

namespace Tess::Platform {

// The ANSI code page the system itself runs with, when no setting names one:
// Windows' own (GetACP); 1252 where there is none.
unsigned systemAnsiCodePage();

} // namespace Tess::Platform
