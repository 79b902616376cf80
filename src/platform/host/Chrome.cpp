/*
 * Maps chrome locations to files below a root folder and reads them. A load first checks the
 * location's text segment by segment while building the path, then resolves symbolic links and
 * compares the result with the package folder, and only then reads, within a size limit. A
 * location that breaks a rule raises ResourceError; a file that cannot be read raises the derived
 * FileError, so callers can tell the two apart. The root is worked out anew on each call and
 * nothing is cached.
 */
#include "platform/host/Chrome.h"
#include "platform/system/SharedLibrary.h"

#include "platform/core/Exception.h"
#include "platform/io/FileRead.h"

#include <optional>
#include <string>

namespace Tess::Chrome {
namespace {

constexpr std::string_view kScheme = "chrome://";
constexpr std::size_t kMaxResourceBytes = std::size_t{16} << 20;

[[noreturn]] void refuse(std::string_view location, const char* why)
{
    throw ResourceError("chrome location \"" + std::string(location) + "\" refused: " + why);
}

bool isSafeSegment(std::string_view segment)
{
    if (segment.empty() || segment == "." || segment == "..")
        return false;
    for (const char c : segment) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
        // count as a control character.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

Path libraryDirectory()
{
    std::string file;
    // The address of root, a function of this library, identifies the library file; if that fails,
    // the current directory stands in.
    if (!Platform::moduleFileOf(reinterpret_cast<const void*>(&root), file))
        return Path(".");
    return Path(file).parent();
}

} // namespace

FileError::FileError(const std::string& message, Path file, std::string reason)
    : ResourceError(message), file_(std::move(file)), reason_(std::move(reason))
{
}

FileError::~FileError() = default;

Path root()
{
    const char* overridden = std::getenv("LIM_CHROME_DIR");
    if (overridden != nullptr && *overridden != '\0')
        return Path(overridden);
    return libraryDirectory().join("chrome");
}

Path resolve(std::string_view location)
{
    if (location.substr(0, kScheme.size()) != kScheme)
        refuse(location, "not a chrome:// location");
    std::string_view rest = location.substr(kScheme.size());
    Path path = root();
    int segments = 0;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (!isSafeSegment(segment))
            refuse(location, "empty, \".\" or \"..\" segment, backslash or control character");
        path = path.join(segment);
        ++segments;
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    if (segments < 3)
        refuse(location, "a package, a part and a file are needed");
    return path;
}

// The file at `path` with every symbolic link resolved, which must lie inside
// its package's folder (the first segment below the root): a link out of the
// package is refused as ".." is. A path that does not resolve (a missing file)
// is kept, for the read to report.
String insidePackage(std::string_view location, const Path& path)
{
    // The scheme is cut off unchecked, so the location must have passed resolve first.
    std::string_view rest = location.substr(kScheme.size());
    const Path package = root().join(rest.substr(0, rest.find('/')));
    const std::optional<Path> resolvedFile = path.resolved();
    if (!resolvedFile)
        return String(path.native());
    const String& file = resolvedFile->native();
    const std::optional<Path> resolvedPackage = package.resolved();
    const String packageText = resolvedPackage ? resolvedPackage->native() : String();
    // The slash is part of the comparison, so a package "/c/pack" does not accept "/c/pack2/x". A
    // package folder that does not resolve is refused too.
    if (packageText.empty() || file.compare(0, packageText.size() + 1, packageText + "/") != 0)
        refuse(location, "a symbolic link leads out of the package");
    return file;
}

String loadText(std::string_view location)
{
    const Path path = resolve(location);
    const String file = insidePackage(location, path);
    // The link-free path is the one read, so the file opened is the one just checked; errors name
    // the path before links were resolved.
    Platform::FileContents contents = Platform::readRegularFile(file.c_str(), kMaxResourceBytes);
    if (!contents.wasRead())
        throw FileError("cannot read chrome resource " + std::string(location) + " (" + std::string(path.native()) +
                            "): " + contents.error,
                        path, contents.error);
    return std::move(contents.bytes);
}

String contentLocation(std::string_view package, std::string_view file)
{
    // Nothing is checked here: a bad package or file name is refused when the location is
    // resolved.
    String location(kScheme);
    location.append(package).append("/content/").append(file);
    return location;
}

} // namespace Tess::Chrome
