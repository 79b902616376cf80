#include "platform/io/AtomicFile.h"

#include "platform/io/AtomicFileNames.h"
#include "platform/io/PendingFiles.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Tess::Platform {
namespace {

// Pieces one gather write may take.
#ifdef IOV_MAX
constexpr std::size_t kPiecesPerCall = IOV_MAX;
#else
constexpr std::size_t kPiecesPerCall = 16;  // the least any system allows
#endif

// Names tried before giving up (each collision means a file of that name exists).
constexpr int kNameAttempts = 100;

// Replaces the template's trailing X's with random name characters.
void fillRandomPart(std::string& temporary)
{
    unsigned char random[kTemporaryRandomLength];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No entropy yet (early boot): the address of the buffer, the
        // process and a counter still make clashes unlikely, and a clash only
        // costs another attempt.
        static std::atomic<std::uint64_t> counter{0};
        std::uint64_t mix = reinterpret_cast<std::uintptr_t>(&random) ^
                            static_cast<std::uint64_t>(::getpid()) * 2654435761u ^ counter.fetch_add(1) * 40503u;
        for (unsigned char& byte : random) {
            mix = mix * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    const std::size_t start = temporary.size() - kTemporaryRandomLength;
    for (std::size_t i = 0; i < kTemporaryRandomLength; ++i)
        temporary[start + i] = kTemporaryNameCharacters[random[i] % (sizeof kTemporaryNameCharacters - 1)];
}

// Symbolic links followed to the file a path names, at most (as the system's own limit).
constexpr int kLinkHops = 40;

// The text of symbolic link `link`, or false with errno set.
bool readLink(const std::string& link, std::string& text)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        if (buffer.size() >= (std::size_t{1} << 20)) {
            errno = ENAMETOOLONG;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

// The file the writer replaces for `path`: the path itself, or the file its
// chain of symbolic links names (relative links from the link's own folder),
// so that the link stays and the file it names is replaced in its own
// folder. A missing file is created. Fails with EISDIR for a folder and with
// kNotRegularFileError for any other node that is not a regular file (a
// device, a FIFO, a socket): renaming over it would replace the node instead
// of writing to what it stands for.
bool AtomicFileWriter::resolveTarget(const char* path, std::string& target)
{
    target = path;
    for (int hop = 0; hop <= kLinkHops; ++hop) {
        struct stat node;
        if (::lstat(target.c_str(), &node) != 0)
            return errno == ENOENT;
        if (S_ISREG(node.st_mode))
            return true;
        if (!S_ISLNK(node.st_mode)) {
            errno = S_ISDIR(node.st_mode) ? EISDIR : kNotRegularFileError;
            return false;
        }
        std::string text;
        if (!readLink(target, text))
            return false;
        if (text.empty() || text[0] != '/') {
            const std::size_t slash = target.rfind('/');
            text.insert(0, slash == std::string::npos ? std::string() : target.substr(0, slash + 1));
        }
        target = std::move(text);
    }
    errno = ELOOP;
    return false;
}

// Creates a new temporary file from `templ` with `mode` (the umask applies);
// on success `templ` holds the name used.
std::intptr_t AtomicFileWriter::createTemporary(std::string& templ, unsigned mode)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fillRandomPart(templ);
        const int fd = ::open(templ.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode & 07777));
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return kNoFile;
}

bool AtomicFileWriter::write(const WritePiece* pieces, std::size_t count)
{
    if (!isOpen()) {
        errno = EBADF;
        return false;
    }
    std::size_t first = 0;
    while (first < count) {
        if (pieces[first].size == 0) {
            ++first;
            continue;
        }
        const std::size_t batch = std::min(count - first, kPiecesPerCall);
        iovec vectors[kPiecesPerCall];
        for (std::size_t i = 0; i < batch; ++i)
            vectors[i] = iovec{const_cast<void*>(pieces[first + i].bytes), pieces[first + i].size};
        const ssize_t written = ::writev(static_cast<int>(file_), vectors, static_cast<int>(batch));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail();
        if (written == 0) {
            errno = EIO;
            return fail();
        }
        // Step over what was written; a short write that ended inside a piece
        // sends the rest of that piece on its own.
        auto left = static_cast<std::size_t>(written);
        while (first < count && left >= pieces[first].size)
            left -= pieces[first++].size;
        if (left > 0) {
            if (!write(static_cast<const char*>(pieces[first].bytes) + left, pieces[first].size - left))
                return false;
            ++first;
        }
    }
    return true;
}

bool AtomicFileWriter::commit()
{
    if (!isOpen()) {
        errno = EBADF;
        return false;
    }
    if (sync_ == Sync::WaitForDisk && ::fsync(static_cast<int>(file_)) != 0)
        return fail();
    const int fd = static_cast<int>(file_);
    file_ = kNoFile;
    if (::close(fd) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return fail();
    forgetPendingFile(pendingPlace_);
    pendingPlace_ = -1;
    temporary_.clear();
    target_.clear();
    return true;
}

void AtomicFileWriter::abort()
{
    const int error = errno;
    if (isOpen())
        ::close(static_cast<int>(file_));
    file_ = kNoFile;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    forgetPendingFile(pendingPlace_);
    pendingPlace_ = -1;
    temporary_.clear();
    target_.clear();
    errno = error;
}

} // namespace Tess::Platform
