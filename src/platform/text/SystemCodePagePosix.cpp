#include "platform/text/SystemCodePage.h"

namespace Tess::Platform {

unsigned systemAnsiCodePage()
{
    return 1252;  // Western European, the code page of the systems the driver ships for
}

} // namespace Tess::Platform
