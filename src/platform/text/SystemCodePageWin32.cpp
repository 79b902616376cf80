/*
 * Answers with the ANSI code page Windows reports through GetACP.
 */
#include "platform/text/SystemCodePage.h"

#include <windows.h>

namespace Tess::Platform {

unsigned systemAnsiCodePage()
{
    return GetACP();
}

} // namespace Tess::Platform
