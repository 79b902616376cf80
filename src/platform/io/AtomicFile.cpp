// What both sides of the atomic writer share.
#include "platform/io/AtomicFile.h"

#include "platform/io/AtomicFileNames.h"
#include "platform/io/PendingFiles.h"

#include <cerrno>
#include <utility>

namespace Tess::Platform {

AtomicFileWriter::~AtomicFileWriter()
{
    abort();
}

bool AtomicFileWriter::open(const char* path, unsigned mode, Sync sync)
{
    if (isOpen()) {
        errno = EBUSY;
        return false;
    }
    if (path == nullptr) {
        errno = EINVAL;
        return false;
    }
    if (*path == '\0') {
        errno = ENOENT;
        return false;
    }
    std::string target;
    if (!resolveTarget(path, target))
        return false;
    std::string temporary = temporaryTemplate(target);
    // An interrupt between the file's creation and its entry in the pending
    // files would leave it behind: interrupts wait until both are done.
    const InterruptsHeld held;
    const std::intptr_t file = createTemporary(temporary, mode);
    if (file == kNoFile)
        return false;
    file_ = file;
    sync_ = sync;
    temporary_ = std::move(temporary);
    target_ = std::move(target);
    pendingPlace_ = keepPendingFile(temporary_.c_str());
    return true;
}

bool AtomicFileWriter::write(const void* bytes, std::size_t count)
{
    const WritePiece whole{bytes, count};
    return write(&whole, 1);
}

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
