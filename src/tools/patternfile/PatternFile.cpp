/*
 * Reads pattern files into packed one-bit images and refuses malformed ones with a
 * PatternFileError. ParsePatternFile takes bytes in memory and ReadPatternFile a path, but both
 * pass the header and the total size through CheckPatternHeader, then through RefuseSmallPage, and
 * only then make the image. A header that disagrees with the file's size is therefore refused
 * before memory is taken for its pixels. ReadPatternFile reads header and rows in turn from one
 * descriptor, whose position carries over, so the order of the two reads matters.
 */
#include "tools/patternfile/PatternFile.h"

#include "common/ByteOrder.h"
#include "platform/io/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include <unistd.h>

namespace {


// A signed 32-bit field, two's complement.
std::int32_t ReadLeSigned32(const std::uint8_t* p)
{
    // Values above 0x7FFFFFFF have 2^32 taken off in 64 bits, so 0xFFFFFFFF becomes -1 without an
    // out-of-range cast.
    const std::uint32_t u = ReadLe32(p);
    return u <= 0x7FFFFFFFu ? static_cast<std::int32_t>(u)
                            : static_cast<std::int32_t>(static_cast<std::int64_t>(u) - 0x100000000LL);
}

// Reads exactly `size` bytes unless the file ends first; returns the count read.
std::size_t ReadFully(int fd, std::uint8_t* into, std::size_t size, const std::string& path)
{
    std::size_t done = 0;
    // A read may return fewer bytes than asked for, so the loop carries on from `done` until the
    // block is full or a count of 0 marks the end of the file.
    while (done < size) {
        // At most a gigabyte a call: the count is an unsigned int on Windows.
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size - done, std::size_t{1} << 30));
        const auto got = ::read(fd, into + done, chunk);
        if (got < 0) {
            // A signal that interrupts the call before it has read anything is no failure; the
            // same read is tried again.
            if (errno == EINTR)
                continue;
            throw PatternFileError("cannot read " + path + ": " + std::strerror(errno), PatternFileError::Kind::Read);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Refuses a page with a side shorter than `leastSide`, before it is made.
void RefuseSmallPage(const PatternHeader& header, std::uint64_t leastSide)
{
    // The casts rely on CheckPatternHeader having refused sides of zero or less: a negative side
    // would become a huge unsigned number and pass the test below.
    const auto width = static_cast<std::uint64_t>(header.widthPx), height = static_cast<std::uint64_t>(header.heightPx);
    if (width < leastSide || height < leastSide)
        throw PatternFileError(TooSmallText(width, height, leastSide));
}

} // namespace

std::string TooSmallText(std::uint64_t widthPx, std::uint64_t heightPx, std::uint64_t leastSide)
{
    return "image of " + std::to_string(widthPx) + " x " + std::to_string(heightPx) +
           " pixels is too small: each side must be at least " + std::to_string(leastSide) + " pixels";
}

// The row size starts at 0 and is worked out only once both sides are known to be positive.
PatternImage::PatternImage(std::int32_t widthPx, std::int32_t heightPx)
    : widthPx_(widthPx), heightPx_(heightPx), rowBytes_(0)
{
    if (widthPx <= 0 || heightPx <= 0)
        throw std::invalid_argument("pattern image size " + std::to_string(widthPx) + " x " +
                                    std::to_string(heightPx) + " is not positive");
    rowBytes_ = PatternRowBytes(widthPx);
    // Bit 1 is white, so a new image is a blank page, the spare bits at the end of each row
    // included.
    bits_.assign(rowBytes_ * static_cast<std::size_t>(heightPx), 0xFF);
}

// `head` holds the first `headBytes` bytes, while `fileSize` is the size of the whole file. The
// order of the checks matters: the fields are read only once the header is known to be complete,
// and the data length is worked out only from positive sides.
PatternHeader CheckPatternHeader(const std::uint8_t* head, std::size_t headBytes, std::uint64_t fileSize)
{
    if (fileSize == 0)
        throw PatternFileError("file is empty");
    // Compares only the bytes present, so a short file that begins like a pattern file is reported
    // as truncated further down, and one that begins otherwise as having the wrong magic.
    const std::size_t magicBytes = headBytes < sizeof kPatternFileMagic ? headBytes : sizeof kPatternFileMagic;
    if (std::memcmp(head, kPatternFileMagic, magicBytes) != 0)
        throw PatternFileError("not a pattern file: wrong magic");
    // `headBytes` can fall short even when `fileSize` does not, if the file shrinks after its size
    // was taken.
    if (fileSize < kPatternHeaderSize || headBytes < kPatternHeaderSize)
        throw PatternFileError("file is truncated: " + std::to_string(fileSize) + " bytes, shorter than the " +
                               std::to_string(kPatternHeaderSize) + "-byte header");

    const std::uint32_t headerLength = ReadLe32(head + PatternFileHeader::kHeaderLengthOffset);
    if (headerLength != kPatternHeaderSize)
        throw PatternFileError("header length " + std::to_string(headerLength) + ", expected " +
                               std::to_string(kPatternHeaderSize));

    PatternHeader header;
    header.dataLength = ReadLe32(head + PatternFileHeader::kDataLengthOffset);
    header.widthPx = ReadLeSigned32(head + PatternFileHeader::kWidthOffset);
    header.heightPx = ReadLeSigned32(head + PatternFileHeader::kHeightOffset);
    if (header.widthPx <= 0)
        throw PatternFileError("width " + std::to_string(header.widthPx) + " is not positive");
    if (header.heightPx <= 0)
        throw PatternFileError("height " + std::to_string(header.heightPx) + " is not positive");

    // Both sizes are below 2^31, so this product stays below 2^61.
    const std::uint64_t expected = PatternDataLength(header.widthPx, header.heightPx);
    const std::string sizes = "width " + std::to_string(header.widthPx) + " and height " +
                              std::to_string(header.heightPx);
    // The second test matters where size_t has 32 bits: the data may then fit its length field
    // while data and header together exceed what can be addressed.
    if (expected > std::numeric_limits<std::uint32_t>::max() ||
        expected + kPatternHeaderSize > std::numeric_limits<std::size_t>::max())
        throw PatternFileError(sizes + " are too large: the data would be " + std::to_string(expected) +
                               " bytes, more than the 32-bit data length can hold");
    if (header.dataLength != expected)
        throw PatternFileError("data length " + std::to_string(header.dataLength) + " does not match " + sizes +
                               " (expected " + std::to_string(expected) + ")");

    // The size has to match exactly, so both a missing tail and trailing bytes are refused, each
    // with its own message.
    const std::uint64_t total = kPatternHeaderSize + expected;
    if (fileSize < total)
        throw PatternFileError("file is truncated: " + std::to_string(fileSize) + " of " + std::to_string(total) +
                               " bytes");
    if (fileSize > total)
        throw PatternFileError("file has " + std::to_string(fileSize - total) + " extra bytes after the data (" +
                               std::to_string(total) + " expected, " + std::to_string(fileSize) + " found)");
    return header;
}

PatternImage ParsePatternFile(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide)
{
    // The check gets at most a header's worth of bytes but the full size, which is enough to
    // detect a cut-off body without looking at it.
    const std::size_t headBytes = size < kPatternHeaderSize ? size : kPatternHeaderSize;
    const PatternHeader header = CheckPatternHeader(bytes, headBytes, size);
    RefuseSmallPage(header, leastSide);
    PatternImage image(header.widthPx, header.heightPx);
    // Only the packed rows are copied, as many bytes as the image holds; whatever follows them in
    // the data is left out.
    const std::vector<std::uint8_t>& bits = image.bits();
    if (!bits.empty())
        std::memcpy(image.row(0), bytes + kPatternHeaderSize, bits.size());
    return image;
}

// Turns a failure to open or read a file into a PatternFileError, which it returns for the caller
// to throw. The text names the path, so a caller can print it as it stands. `detail` is used only
// for a file that is too large.
PatternFileError FileAccessError(const std::string& path, Tess::Platform::FileContents::Failure failure,
                                 int systemError, const std::string& detail)
{
    using Failure = Tess::Platform::FileContents::Failure;
    const auto cannot = [&path](const char* step, const std::string& reason, PatternFileError::Kind kind) {
        return PatternFileError(std::string("cannot ") + step + " " + path + ": " + reason, kind);
    };
    switch (failure) {
    case Failure::Directory:
        // The reason is fixed by the kind of failure here, so `systemError` is not consulted.
        return cannot("open", std::strerror(EISDIR), PatternFileError::Kind::Open);
    case Failure::NotRegular:
        return cannot("open", "not a regular file", PatternFileError::Kind::Open);
    case Failure::TooLarge:
        return cannot("read", detail, PatternFileError::Kind::Read);
    case Failure::Read:
        return cannot("read", std::strerror(systemError), PatternFileError::Kind::Read);
    // These leave the switch for the return below it, which also gives a result for a value that
    // no case lists.
    case Failure::Open:
    case Failure::None:
        break;
    }
    return cannot("open", std::strerror(systemError), PatternFileError::Kind::Open);
}

PatternImage ReadPatternFile(const std::string& path, std::uint64_t leastSide)
{
    const Tess::Platform::RegularFile file = Tess::Platform::openRegularFile(path.c_str());
    if (file.failure != Tess::Platform::FileContents::Failure::None)
        throw FileAccessError(path, file.failure, file.systemError);
    // The size found on opening is the one the header is checked against; a file that shrinks
    // later is caught by the counts of bytes read.
    const std::uint64_t fileSize = file.size;

    std::uint8_t head[kPatternHeaderSize] = {};
    const std::size_t headBytes = ReadFully(file.fd, head, sizeof head, path);
    const PatternHeader header = CheckPatternHeader(head, headBytes, fileSize);
    RefuseSmallPage(header, leastSide);

    // The packed rows come first in the data; the zero tail after them is not needed.
    PatternImage image(header.widthPx, header.heightPx);
    const std::size_t rowsBytes = image.bits().size();
    // The descriptor stands just past the header now, so this read begins at the first row.
    const std::size_t got = ReadFully(file.fd, image.row(0), rowsBytes, path);
    // The header agreed with the size found on opening, so the rows can still come up short if the
    // file was cut in the meantime. The rest of the image would otherwise pass for white page.
    if (got < rowsBytes)
        throw PatternFileError("file is truncated: " + std::to_string(kPatternHeaderSize + got) + " of " +
                               std::to_string(kPatternHeaderSize + std::uint64_t{header.dataLength}) +
                               " bytes");
    return image;
}
