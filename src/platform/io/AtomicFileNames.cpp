/*
 * Builds the name pattern for the temporary file beside a target and turns the errno of a failed
 * write into words.
 */
#include "platform/io/AtomicFileNames.h"
#include "platform/io/AtomicFile.h"

#include <climits>
#include <cstring>

namespace Tess::Platform {
namespace {

#ifdef NAME_MAX
constexpr std::size_t kNameMax = NAME_MAX;
#else
constexpr std::size_t kNameMax = 255;
#endif

} // namespace

std::string temporaryTemplate(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view directory =
        slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    constexpr std::string_view kSuffix = ".XXXXXX";
    std::string temporary(directory);
    // An empty name, from a path ending in a slash, also takes the generic form. With a limit of
    // 255, a name of 247 bytes still fits (1 + 247 + 7 = 255) and one of 248 does not.
    if (!name.empty() && 1 + name.size() + kSuffix.size() <= kNameMax) {
        temporary += '.';
        temporary += name;
    } else {
        temporary += ".tmp";
    }
    temporary += kSuffix;
    return temporary;
}

const char* describeWriteError(int error)
{
    if (error == kNotRegularFileError)
        return "not a regular file (a device, a FIFO or a socket), which is never replaced";
    return std::strerror(error);
}

} // namespace Tess::Platform
