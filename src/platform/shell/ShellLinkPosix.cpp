/*
 * Encodes the whole link in memory before the atomic write, so an over-long text fails before the
 * disk is touched.
 */
#include "platform/shell/ShellLink.h"

#include "platform/io/AtomicFile.h"

#include <stdexcept>

namespace Tess::Platform {

bool saveShellLink(const ShellLink& link, const char* path)
{
    String bytes;
    try {
        bytes = encodeShellLink(link);
    } catch (const std::length_error&) {
        return false;
    }
    return writeFileAtomically(path, bytes);
}

} // namespace Tess::Platform
