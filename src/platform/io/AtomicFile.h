#pragma once

#include "platform/core/Export.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tess::Platform {

// Mode a file written in one step is created with unless the caller asks
// for another; the process umask takes its bits away, as for any new file.
constexpr unsigned kAtomicFileMode = 0666;

// The errno with which a writer refuses a target that exists and is neither
// a regular file, a folder nor a symbolic link: a device, a FIFO, a socket.
constexpr int kNotRegularFileError = ENOTSUP;

// One piece of a gathered write.
struct WritePiece {
    const void* bytes;
    std::size_t size;
};

// The reason of a failed write for a message: strerror's, or for
// kNotRegularFileError one that says the target is not a regular file.
TESS_API const char* describeWriteError(int error);

// A file written in one step: the bytes go to a temporary file in the
// target's directory (".NAME.XXXXXX", or ".tmp.XXXXXX" for a name too long
// for that, X's random; created close-on-exec), which commit() renames over
// the target, so that the path holds either its old content or the whole
// new file. The new file is created with the mode asked for less the
// process umask (which is never read or changed, so other threads are not
// disturbed). A target that is a symbolic link is followed: the file it
// names is replaced in its own folder, and a link to a missing file in an
// existing folder creates that file. A target that exists and is not a
// regular file is never replaced: open() fails with EISDIR for a folder and
// kNotRegularFileError for a device, a FIFO or a socket. While it is open the
// temporary file is kept in the pending files (PendingFiles.h), so that an
// interrupted program can remove it.
//
// Every call returns false on failure with errno as the failing step set it.
// After a failure the temporary file is already removed and every further
// write or commit fails (EBADF); the target is left as it was. A writer destroyed
// without commit() removes its temporary file.
//
// Not thread-safe: one writer belongs to one thread at a time.
class TESS_API AtomicFileWriter {
public:
    // Whether commit() waits for the data to reach the disk (fsync) before
    // the rename. Without waiting, a crash of the machine soon after may
    // leave an empty or partial file under the target's name.
    enum class Sync { WaitForDisk, NoWait };

    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file for `path` (a UTF-8 file-system path) with
    // `mode`. Fails with EBUSY while the writer has a file open; a finished
    // writer may open again.
    bool open(const char* path, unsigned mode = kAtomicFileMode, Sync sync = Sync::WaitForDisk);

    // Appends bytes; retries interrupted writes and continues short ones.
    bool write(const void* bytes, std::size_t count);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

    // Appends the pieces in order with as few system calls as the system's
    // limit on pieces per call allows. The pieces are read, never changed.
    bool write(const WritePiece* pieces, std::size_t count);

    // Syncs when asked to at open(), closes and renames the file over the
    // target. The writer is finished afterwards, whatever the outcome.
    bool commit();

    // Closes and removes the temporary file, leaving the target as it was.
    // Keeps errno. Does nothing when nothing is open.
    void abort();

    bool isOpen() const { return file_ != kNoFile; }

private:
    // The system's handle of the temporary file: a descriptor, or a Windows HANDLE.
    static constexpr std::intptr_t kNoFile = -1;

    bool fail();

    // The platform side's steps of open(): the file the writer replaces for
    // `path` (the file a symbolic link names; fails with EISDIR for a folder
    // and with kNotRegularFileError for any other node that is not a regular
    // file), and a new temporary file from `templ`, whose trailing X's it
    // fills with the name used; kNoFile, with errno set, when none can be made.
    static bool resolveTarget(const char* path, std::string& target);
    static std::intptr_t createTemporary(std::string& templ, unsigned mode);

    std::intptr_t file_ = kNoFile;
    int pendingPlace_ = -1;
    Sync sync_ = Sync::WaitForDisk;
    std::string temporary_;
    std::string target_;
};

// Writes `bytes` to `path` in one step through AtomicFileWriter, waiting for
// the disk before the rename. The file is created with `mode` less the
// umask. Returns false on any failure with errno as the failing step set it;
// the temporary file is removed and the target left as it was.
TESS_API bool writeFileAtomically(const char* path, std::string_view bytes, unsigned mode = kAtomicFileMode);

} // namespace Tess::Platform
