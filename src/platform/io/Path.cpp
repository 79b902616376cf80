/*
 * Builds and splits paths purely as text, without asking the file system whether anything exists.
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

Path Path::join(std::string_view name) const
{
    Path joined(*this);
    if (!joined.text_.empty() && joined.text_.back() != '/')
        joined.text_ += '/';
    joined.text_ += name;
    return joined;
}

Path Path::parent() const
{
    std::string_view text(text_);
    // "/a/b/" is cut to "/a/b" and so gives "/a". The size check keeps a lone "/", which makes the
    // root its own parent.
    while (text.size() > 1 && text.back() == '/')
        text.remove_suffix(1);
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos)
        return Path();
    if (slash == 0)
        return Path("/");
    return Path(text.substr(0, slash));
}

WString Path::toWide() const
{
    // Qualified because the member toWide would otherwise hide the free function.
    return Tess::toWide(text_);
}

} // namespace Tess
