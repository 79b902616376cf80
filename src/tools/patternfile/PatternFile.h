#pragma once

#include "patternformat/PatternFileFormat.h"
#include "platform/io/FileRead.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Reader of pattern image files, the 600-dpi 1-bit page patterns the renderer
// writes, in the layout of patternformat/PatternFileFormat.h. The width and
// height must be positive; the zero tail after the rows and the bits of a
// row's last byte beyond the width are not checked.

// Every reading failure. what() is one line naming what is wrong, e.g.
// "header length 24, expected 20" or "file is truncated: 12 of 36 bytes".
// kind() tells where it failed: only Open and Read failures name the file
// ("cannot open PATH: REASON", "cannot read PATH: REASON"), so callers prefix
// the path to the others.
class PatternFileError : public std::runtime_error {
public:
    enum class Kind {
        Open,     // the file could not be opened, or is not a regular file
        Read,     // reading it failed part way
        Content,  // the bytes are not a readable image
    };

    explicit PatternFileError(const std::string& what, Kind kind = Kind::Content)
        : std::runtime_error(what), kind_(kind)
    {
    }
    explicit PatternFileError(const char* what, Kind kind = Kind::Content) : std::runtime_error(what), kind_(kind)
    {
    }

    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// The error for a file the framework's file layer refused (`failure` is not
// None): "cannot open PATH: REASON" (Kind::Open) for Open, Directory and
// NotRegular, "cannot read PATH: REASON" (Kind::Read) for TooLarge and Read.
// `systemError` is the errno of an Open or Read failure; `detail` words a
// TooLarge one.
PatternFileError FileAccessError(const std::string& path, Tess::Platform::FileContents::Failure failure,
                                 int systemError, const std::string& detail = std::string());

constexpr std::size_t kPatternHeaderSize = PatternFileHeader::kSize;

// Bytes of one packed row as stored in the file: ceil(widthPx / 8).
inline std::size_t PatternRowBytes(std::int32_t widthPx)
{
    return PatternFileRowBytes(widthPx);
}

// A 1-bit page in the file's bit order, origin top-left, x the column. Rows
// are packed top to bottom, rowBytes() apart, with no padding.
class PatternImage {
public:
    // An all-white image (every bit 1, including the bits beyond the width).
    // Sizes must be positive; throws std::invalid_argument otherwise.
    PatternImage(std::int32_t widthPx, std::int32_t heightPx);

    std::int32_t widthPx() const { return widthPx_; }
    std::int32_t heightPx() const { return heightPx_; }
    std::size_t rowBytes() const { return rowBytes_; }

    // Row y, 0 <= y < heightPx(); not range-checked.
    const std::uint8_t* row(std::int32_t y) const { return bits_.data() + static_cast<std::size_t>(y) * rowBytes_; }
    std::uint8_t* row(std::int32_t y) { return bits_.data() + static_cast<std::size_t>(y) * rowBytes_; }

    // True where pixel (x, y) is a black dot (bit 0). 0 <= x < widthPx(),
    // 0 <= y < heightPx(); not range-checked.
    bool isBlack(std::int32_t x, std::int32_t y) const
    {
        return (row(y)[x >> 3] & (0x80u >> (x & 7))) == 0;
    }
    // Makes pixel (x, y) black or white; same ranges, not checked.
    void setBlack(std::int32_t x, std::int32_t y, bool black)
    {
        std::uint8_t& byte = row(y)[x >> 3];
        const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
        byte = black ? static_cast<std::uint8_t>(byte & ~bit) : static_cast<std::uint8_t>(byte | bit);
    }

    // All rows, heightPx() x rowBytes() bytes.
    const std::vector<std::uint8_t>& bits() const { return bits_; }

private:
    std::int32_t widthPx_;
    std::int32_t heightPx_;
    std::size_t rowBytes_;
    std::vector<std::uint8_t> bits_;
};

// The header fields of a file whose header has been checked.
struct PatternHeader {
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    std::uint32_t dataLength = 0;  // S
};

// Checks the first min(fileSize, 20) bytes of a file of `fileSize` bytes: the
// magic, the header length, positive sizes, a data length S that fits 32 bits
// and equals ceil(width / 32) x 4 x height, and a file size of exactly 20 + S.
// Throws PatternFileError naming the first fault.
PatternHeader CheckPatternHeader(const std::uint8_t* head, std::size_t headBytes, std::uint64_t fileSize);

// The refusal of an image with a side shorter than `leastSide`: "image of W x
// H pixels is too small: each side must be at least N pixels".
std::string TooSmallText(std::uint64_t widthPx, std::uint64_t heightPx, std::uint64_t leastSide);

// Parses a whole pattern file held in memory. Throws PatternFileError. A page
// with a side shorter than `leastSide` is refused once its header is read,
// before the page is made (so is one read by ReadPatternFile).
PatternImage ParsePatternFile(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide = 1);

// Reads a pattern file; the file is checked before its data is read, so a bad
// header never makes a large allocation. The open never blocks, so a FIFO or
// a device is refused at once. Throws PatternFileError; an open or read
// failure gives "cannot open PATH: REASON" (kind Open) or "cannot read PATH:
// REASON" (kind Read).
PatternImage ReadPatternFile(const std::string& path, std::uint64_t leastSide = 1);
