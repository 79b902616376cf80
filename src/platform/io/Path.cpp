/*
 * Converts paths between wide text and the narrow text they are stored as.
 */
#include "platform/io/Path.h"

#include "platform/text/TextConversion.h"

namespace Tess {

Path Path::fromWide(std::u16string_view wide)
{
    Path path;
    path.text_ = toNarrow(wide);
    return path;
}

WString Path::toWide() const
{
    return Tess::toWide(text_);
}

} // namespace Tess
