#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"

#include "common/ByteOrder.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "platform/TextConversion.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string_view>

#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace {

constexpr std::uint32_t kFileHeaderSize = 20;
// Pieces handed to one gather write.
constexpr std::size_t kPiecesPerWrite = 1024;

// The temporary file of one write: closed and removed unless it was renamed
// into place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.empty())
            ::unlink(name_.c_str());
    }

    // Creates the file in `directory` with mode 0644.
    bool create(const Tess::String& directory)
    {
        Tess::String name = directory + "/.lim-XXXXXX";
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0)
            return false;
        name_ = name;
        return ::fchmod(fd_, 0644) == 0;
    }

    // Queues a piece of the file; the memory must stay as it is until the
    // next flush. Writes the queue out when it is full.
    bool add(const void* bytes, std::size_t count)
    {
        if (count == 0)
            return true;
        pieces_.push_back({const_cast<void*>(bytes), count});
        return pieces_.size() < kPiecesPerWrite || flush();
    }

    // Writes every queued piece, however many calls it takes.
    bool flush()
    {
        std::size_t first = 0;
        while (first < pieces_.size()) {
            const auto count = static_cast<int>(std::min(pieces_.size() - first, kPiecesPerWrite));
            const ssize_t written = ::writev(fd_, pieces_.data() + first, count);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            // Step over what was written; a short write resumes inside a piece.
            auto left = static_cast<std::size_t>(written);
            while (first < pieces_.size() && left >= pieces_[first].iov_len)
                left -= pieces_[first++].iov_len;
            if (left > 0) {
                pieces_[first].iov_base = static_cast<char*>(pieces_[first].iov_base) + left;
                pieces_[first].iov_len -= left;
            }
        }
        pieces_.clear();
        return true;
    }

    // Writes what is queued, closes the file and renames it to `target`.
    bool commit(const Tess::String& target)
    {
        const bool flushed = flush();
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!flushed || !closed || std::rename(name_.c_str(), target.c_str()) != 0)
            return false;
        name_.clear();
        return true;
    }

private:
    int fd_ = -1;
    Tess::String name_;
    Tess::Vector<iovec> pieces_;
};

Tess::String DirectoryOf(const Tess::String& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == Tess::String::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

int WriteFile(const std::uint8_t* canvas, const Tess::String& path)
{
    const std::int32_t width = DibWidth(canvas);
    const std::int32_t height = DibHeight(canvas);
    if (width <= 0 || height <= 0)
        return 0;
    const std::size_t stride = DibRowStride(width, 1);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
    if (dataBytes > std::numeric_limits<std::uint32_t>::max())
        return 0;

    TemporaryFile file;
    if (!file.create(DirectoryOf(path)))
        return 0;

    std::array<std::uint8_t, kFileHeaderSize> header{};
    header[0] = 0x1B;
    header[1] = 'L';
    header[2] = 'I';
    header[3] = 'M';
    WriteLe32(header.data() + 4, kFileHeaderSize);
    WriteLe32(header.data() + 8, static_cast<std::uint32_t>(dataBytes));
    WriteLe32(header.data() + 12, static_cast<std::uint32_t>(width));
    WriteLe32(header.data() + 16, static_cast<std::uint32_t>(height));
    if (!file.add(header.data(), header.size()))
        return 0;

    // Rows from the top of the image: stored row height - 1 - i, unpadded.
    const std::uint8_t* bits = DibPixelBits(canvas);
    for (std::int32_t i = 0; i < height; ++i) {
        const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - i) * stride;
        if (!file.add(row, rowBytes))
            return 0;
    }

    // The padding the rows dropped, as zeros at the end.
    static constexpr std::array<std::uint8_t, 4096> kZeros{};
    std::uint64_t tail = dataBytes - static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(height);
    while (tail > 0) {
        const std::size_t chunk = tail < kZeros.size() ? static_cast<std::size_t>(tail) : kZeros.size();
        if (!file.add(kZeros.data(), chunk))
            return 0;
        tail -= chunk;
    }

    return file.commit(path) ? 1 : 0;
}

} // namespace

int WriteCanvasFile(const std::uint8_t* canvas, const char16_t* path)
{
    if (canvas == nullptr || path == nullptr || DibBitCount(canvas) != 1)
        return 0;
    try {
        const Tess::String narrowPath = Tess::toNarrow(std::u16string_view(path));
        if (narrowPath.empty())
            return 0;
        return WriteFile(canvas, narrowPath);
    } catch (const std::exception&) {
        return 0;
    }
}
