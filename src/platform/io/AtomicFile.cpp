// What both sides of the atomic writer share.
#include "platform/io/AtomicFile.h"

namespace Tess::Platform {

bool AtomicFileWriter::fail()
{
    abort();
    return false;
}

bool writeFileAtomically(const char* path, std::string_view bytes, unsigned mode)
{
    AtomicFileWriter file;
    return file.open(path, mode) && file.write(bytes) && file.commit();
}

} // namespace Tess::Platform
