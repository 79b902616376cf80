/*
 * Builds the name pattern that open() passes to createTemporary, and turns the errno of a failed
 * write into message text.
 */
#include "platform/io/AtomicFileNames.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Path.h"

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
    const Path target(path);
    const String name = target.fileName();
    // The six X's must stay last: fillRandomPart overwrites the final kTemporaryRandomLength
    // characters.
    constexpr std::string_view kSuffix = ".XXXXXX";
    std::string temporary;
    // With a limit of 255, a 247-byte name just fits (1 + 247 + 7); 248 bytes take the generic
    // name.
    if (!name.empty() && 1 + name.size() + kSuffix.size() <= kNameMax) {
        temporary += '.';
        temporary += name;
    } else {
        temporary += ".tmp";
    }
    temporary += kSuffix;
    return std::string(target.sibling(temporary).native());
}

const char* describeWriteError(int error)
{
    if (error == kNotRegularFileError)
        return "not a regular file (a device, a FIFO or a socket), which is never replaced";
    // A later strerror call may overwrite this text, so use or copy it first.
    return std::strerror(error);
}

} // namespace Tess::Platform
