#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"

#include "common/ByteOrder.h"
#include "patternformat/PatternFileFormat.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "platform/io/AtomicFile.h"
#include "platform/text/TextConversion.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <exception>
#include <limits>
#include <string_view>


namespace {

// Pieces handed to one gather write.
constexpr std::size_t kPiecesPerWrite = 1024;

// The pattern file being written: pieces of memory queued and handed to the
// atomic writer in gather writes, so that the rows go out without being
// copied together first.
class PatternFileWriter {
public:
    // Creates the temporary file for `path` (mode 0666 less the umask). The
    // file is flushed and renamed without waiting for the disk (no fsync):
    // the rename follows as soon as the system holds the bytes.
    bool open(const Tess::String& path)
    {
        return file_.open(path.c_str(), Tess::Platform::kAtomicFileMode, Tess::Platform::AtomicFileWriter::Sync::NoWait);
    }

    // Queues a piece of the file; the memory must stay as it is until the
    // next flush. Writes the queue out when it is full.
    bool add(const void* bytes, std::size_t count)
    {
        if (count == 0)
            return true;
        pieces_.push_back({bytes, count});
        return pieces_.size() < kPiecesPerWrite || flush();
    }

    // Writes what is queued and renames the file over its target.
    bool commit() { return flush() && file_.commit(); }

private:
    bool flush()
    {
        const bool written = file_.write(pieces_.data(), pieces_.size());
        pieces_.clear();
        return written;
    }

    Tess::Platform::AtomicFileWriter file_;  // removes the temporary file unless committed
    Tess::Vector<Tess::Platform::WritePiece> pieces_;
};

int WriteFile(const std::uint8_t* canvas, const Tess::String& path)
{
    const std::int32_t width = DibWidth(canvas);
    const std::int32_t height = DibHeight(canvas);
    if (width <= 0 || height <= 0)
        return 0;
    const std::size_t rowBytes = PatternFileRowBytes(width);
    const std::uint64_t dataBytes = PatternDataLength(width, height);
    if (dataBytes > std::numeric_limits<std::uint32_t>::max())
        return 0;

    PatternFileWriter file;
    if (!file.open(path))
        return 0;

    std::array<std::uint8_t, PatternFileHeader::kSize> header{};
    std::copy(std::begin(kPatternFileMagic), std::end(kPatternFileMagic), header.begin());
    WriteLe32(header.data() + PatternFileHeader::kHeaderLengthOffset, PatternFileHeader::kSize);
    WriteLe32(header.data() + PatternFileHeader::kDataLengthOffset, static_cast<std::uint32_t>(dataBytes));
    WriteLe32(header.data() + PatternFileHeader::kWidthOffset, static_cast<std::uint32_t>(width));
    WriteLe32(header.data() + PatternFileHeader::kHeightOffset, static_cast<std::uint32_t>(height));
    if (!file.add(header.data(), header.size()))
        return 0;

    // Rows from the top of the image, unpadded.
    for (std::int32_t i = 0; i < height; ++i) {
        if (!file.add(DibRowFromTop(canvas, i), rowBytes))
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

    return file.commit() ? 1 : 0;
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
