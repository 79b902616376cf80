#include "platform/shell/ShellLink.h"

#include "common/ByteOrder.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/Charset.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace Tess::Platform {

namespace {

// LinkFlags bits.
constexpr std::uint32_t kHasLinkInfo = 0x00000002;
constexpr std::uint32_t kHasName = 0x00000004;
constexpr std::uint32_t kHasWorkingDir = 0x00000010;
constexpr std::uint32_t kHasArguments = 0x00000020;
constexpr std::uint32_t kHasIconLocation = 0x00000040;
constexpr std::uint32_t kIsUnicode = 0x00000080;

// LinkInfoFlags bits.
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x00000001;
constexpr std::uint32_t kCommonNetworkRelativeLinkAndPathSuffix = 0x00000002;

constexpr std::uint32_t kHeaderSize = 0x4C;
// LinkCLSID 00021401-0000-0000-C000-000000000046 in its stored byte order
// (first three groups little-endian).
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// Link info header with the Unicode offsets (local base path, common path suffix).
constexpr std::uint32_t kLinkInfoHeaderSize = 0x24;
constexpr std::uint32_t kDriveFixed = 3;
// Volume id: size, drive type, serial number, label offset, then the label.
constexpr std::uint32_t kVolumeIdFixedSize = 0x10;
// Network link: size, flags, net name offset, device name offset, provider
// type, Unicode net name offset, Unicode device name offset.
constexpr std::uint32_t kNetworkLinkFixedSize = 0x1C;
constexpr std::size_t kMaxStringUnits = 0xFFFF;

// Fills in a 32-bit field written earlier as a placeholder: an offset or a
// size within the link, which never reaches 2^32.
void setU32(String& out, std::size_t at, std::size_t value)
{
    WriteLe32(reinterpret_cast<std::uint8_t*>(out.data() + at), static_cast<std::uint32_t>(value));
}

void putWide(String& out, std::u16string_view text)
{
    out += toUtf16LittleEndian(text);
}

// Zero-terminated text in the system ANSI code page.
void putAnsiZ(String& out, std::u16string_view text)
{
    String ansi;
    if (!wideToAnsi(text, ansiDefaultChar(), ansi)) {
        ansi.clear();
        for (char16_t unit : text)
            ansi += unit < 0x80 ? static_cast<char>(unit) : ansiDefaultChar();
    }
    out += ansi;
    out += '\0';
}

void putWideZ(String& out, std::u16string_view text)
{
    putWide(out, text);
    AppendLe16(out, 0);
}

// A network target \\server\share[\suffix]: the share part and the suffix.
// False for every other path.
bool splitNetworkPath(std::u16string_view path, std::u16string_view& share, std::u16string_view& suffix)
{
    if (path.size() < 5 || path[0] != u'\\' || path[1] != u'\\')
        return false;
    const std::size_t serverEnd = path.find(u'\\', 2);
    if (serverEnd == std::u16string_view::npos || serverEnd == 2 || serverEnd + 1 >= path.size())
        return false;
    const std::size_t shareEnd = path.find(u'\\', serverEnd + 1);
    if (shareEnd == serverEnd + 1)
        return false;
    if (shareEnd == std::u16string_view::npos) {
        share = path;
        suffix = {};
    } else {
        share = path.substr(0, shareEnd);
        suffix = path.substr(shareEnd + 1);
    }
    return true;
}

// The LinkInfo structure locating `target`.
String encodeLinkInfo(std::u16string_view target)
{
    String info(kLinkInfoHeaderSize, '\0');
    setU32(info, 4, kLinkInfoHeaderSize);
    std::u16string_view share;
    std::u16string_view suffix;
    if (splitNetworkPath(target, share, suffix)) {
        setU32(info, 8, kCommonNetworkRelativeLinkAndPathSuffix);
        const std::size_t linkAt = info.size();
        setU32(info, 20, linkAt);
        String link;
        AppendLe32(link, 0); // size, set below
        AppendLe32(link, 0); // no device name, no provider type
        AppendLe32(link, kNetworkLinkFixedSize);
        AppendLe32(link, 0);
        AppendLe32(link, 0);
        AppendLe32(link, 0); // Unicode net name offset, set below
        AppendLe32(link, 0);
        putAnsiZ(link, share);
        setU32(link, 20, link.size());
        putWideZ(link, share);
        setU32(link, 0, link.size());
        info += link;
    } else {
        setU32(info, 8, kVolumeIdAndLocalBasePath);
        setU32(info, 12, info.size());
        AppendLe32(info, kVolumeIdFixedSize + 1);
        AppendLe32(info, kDriveFixed);
        AppendLe32(info, 0);
        AppendLe32(info, kVolumeIdFixedSize);
        info += '\0'; // empty volume label
        setU32(info, 16, info.size());
        putAnsiZ(info, target);
        suffix = {};
    }
    setU32(info, 24, info.size());
    putAnsiZ(info, suffix);
    if (!share.empty()) {
        setU32(info, 28, 0);
    } else {
        setU32(info, 28, info.size());
        putWideZ(info, target);
    }
    setU32(info, 32, info.size());
    putWideZ(info, suffix);
    setU32(info, 0, info.size());
    return info;
}

// One StringData entry: count of UTF-16 units, then the units, no terminator.
void putStringData(String& out, std::u16string_view text)
{
    if (text.size() > kMaxStringUnits)
        throw std::length_error("shell link text longer than 65535 UTF-16 units");
    AppendLe16(out, static_cast<std::uint16_t>(text.size()));
    putWide(out, text);
}

} // namespace

String encodeShellLink(const ShellLink& link)
{
    std::uint32_t flags = kIsUnicode;
    if (!link.targetPath.empty())
        flags |= kHasLinkInfo;
    if (!link.description.empty())
        flags |= kHasName;
    if (!link.workingDirectory.empty())
        flags |= kHasWorkingDir;
    if (!link.arguments.empty())
        flags |= kHasArguments;
    if (!link.iconLocation.empty())
        flags |= kHasIconLocation;

    // Header: size, class id, link flags, file attributes, creation, access
    // and write times (unknown: zero), file size, icon index, show command,
    // hot key, three reserved fields.
    String out;
    AppendLe32(out, kHeaderSize);
    out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
    AppendLe32(out, flags);
    AppendLe32(out, 0);
    out.append(24, '\0');
    AppendLe32(out, 0);
    AppendLe32(out, static_cast<std::uint32_t>(link.iconIndex));
    AppendLe32(out, link.showCommand);
    AppendLe16(out, 0);
    out.append(10, '\0');

    if (flags & kHasLinkInfo)
        out += encodeLinkInfo(link.targetPath);

    // String data in its fixed order.
    if (flags & kHasName)
        putStringData(out, link.description);
    if (flags & kHasWorkingDir)
        putStringData(out, link.workingDirectory);
    if (flags & kHasArguments)
        putStringData(out, link.arguments);
    if (flags & kHasIconLocation)
        putStringData(out, link.iconLocation);

    AppendLe32(out, 0); // terminal block: no extra data
    return out;
}

} // namespace Tess::Platform
