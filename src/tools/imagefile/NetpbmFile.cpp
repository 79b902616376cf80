#include "tools/imagefile/NetpbmFile.h"

#include "common/ByteOrder.h"
#include "tools/imagefile/GreyCut.h"
#include "tools/imagefile/ImageDecoding.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A byte as a message shows it: 'x' when printable, else 0xNN.
std::string ByteText(std::uint8_t byte)
{
    if (byte >= 0x20 && byte < 0x7F)
        return std::string("'") + static_cast<char>(byte) + "'";
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    return hex;
}

bool IsNetpbmSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

// A decimal number as read: its value, saturated far above any limit, and its
// digits for messages.
struct NetpbmNumber {
    std::uint64_t value = 0;
    std::string text;
};

// Position in the text of a Netpbm image, past the two-byte magic.
class NetpbmReader {
public:
    NetpbmReader(const char* format, const std::uint8_t* bytes, std::size_t size)
        : format_(format), bytes_(bytes), size_(size), pos_(2)
    {
    }

    std::size_t remaining() const { return size_ - pos_; }
    const std::uint8_t* here() const { return bytes_ + pos_; }

    // Skips whitespace and '#' comments, which run to the end of their line.
    void skipSpace()
    {
        while (pos_ < size_) {
            if (IsNetpbmSpace(bytes_[pos_])) {
                ++pos_;
            } else if (bytes_[pos_] == '#') {
                while (pos_ < size_ && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // A header value: after whitespace and comments, decimal digits that end
    // at whitespace, a comment or the end of the data.
    NetpbmNumber headerNumber(const char* name)
    {
        skipSpace();
        if (pos_ == size_)
            FailImage(format_, std::string(name) + " missing");
        NetpbmNumber number;
        if (!readDigits(number))
            FailImage(format_, std::string(name) + " is not a number (found " + ByteText(bytes_[pos_]) + ")");
        if (pos_ < size_ && !IsNetpbmSpace(bytes_[pos_]) && bytes_[pos_] != '#')
            FailImage(format_, std::string(name) + " " + number.text + " is followed by " + ByteText(bytes_[pos_]));
        return number;
    }

    // A header value between `low` and `high`.
    std::uint64_t headerNumberIn(const char* name, std::uint64_t low, std::uint64_t high)
    {
        const NetpbmNumber number = headerNumber(name);
        if (number.value < low || number.value > high)
            FailImage(format_, std::string(name) + " " + number.text + " is out of range (" + std::to_string(low) +
                              " to " + std::to_string(high) + ")");
        return number.value;
    }

    // The single whitespace character that ends the header of a raw image;
    // a comment in its place counts as one, with its line end.
    void endRawHeader()
    {
        if (pos_ == size_)
            FailImage(format_, "truncated data: no pixel data after the header");
        if (bytes_[pos_] == '#') {
            skipComment();
            if (pos_ < size_)
                ++pos_;
        } else {
            ++pos_;  // headerNumber() left whitespace here
        }
    }

    // One pixel of plain PBM: '0' white or '1' black, after optional
    // whitespace and comments. `done` and `total` count pixels for messages.
    bool plainBit(std::uint64_t done, std::uint64_t total)
    {
        skipSpace();
        if (pos_ == size_)
            FailImage(format_, "truncated data: " + std::to_string(done) + " of " + std::to_string(total) + " pixels");
        const std::uint8_t c = bytes_[pos_++];
        if (c != '0' && c != '1')
            FailImage(format_, "pixel data holds " + ByteText(c) + ", not 0 or 1");
        return c == '1';
    }

    // One sample of plain PGM, at most `maxval`.
    std::uint64_t plainSample(std::uint64_t maxval, std::uint64_t done, std::uint64_t total)
    {
        skipSpace();
        if (pos_ == size_)
            FailImage(format_, "truncated data: " + std::to_string(done) + " of " + std::to_string(total) + " samples");
        NetpbmNumber number;
        if (!readDigits(number) || (pos_ < size_ && !IsNetpbmSpace(bytes_[pos_]) && bytes_[pos_] != '#'))
            FailImage(format_, "pixel data holds " + ByteText(bytes_[pos_]) + ", not a decimal number");
        if (number.value > maxval)
            FailImage(format_, "sample " + number.text + " exceeds maxval " + std::to_string(maxval));
        return number.value;
    }

private:
    void skipComment()
    {
        while (pos_ < size_ && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
            ++pos_;
    }

    // Digits at the position into `number`; false when there are none.
    bool readDigits(NetpbmNumber& number)
    {
        constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
        constexpr std::size_t kShownDigits = 20;
        const std::size_t start = pos_;
        while (pos_ < size_ && IsDigit(bytes_[pos_])) {
            number.value = std::min(kSaturated, number.value * 10 + (bytes_[pos_] - '0'));
            ++pos_;
        }
        const std::size_t digits = pos_ - start;
        number.text.assign(reinterpret_cast<const char*>(bytes_ + start), std::min(digits, kShownDigits));
        if (digits > kShownDigits)
            number.text += "...";
        return digits > 0;
    }

    const char* format_;
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t pos_;
};

// Refuses pixel data that the rest of the input cannot hold, before
// allocating: `needed` is the exact byte count of a raw raster, or the least
// character count of plain data.
void CheckRasterFits(const char* format, const NetpbmReader& reader, bool plain, std::uint64_t needed,
                     std::uint64_t widthPx, std::uint64_t heightPx)
{
    if (needed > reader.remaining())
        FailImage(format, "truncated data: " + ImageSizeText(widthPx, heightPx) + " pixels need " +
                         (plain ? "at least " + std::to_string(needed) + " characters"
                                : std::to_string(needed) + " bytes") +
                         ", " + std::to_string(reader.remaining()) + " remain");
}

} // namespace

PatternImage ParsePbm(const std::uint8_t* bytes, std::size_t size, bool plain, std::uint64_t leastSide)
{
    const char* const format = "PBM";
    NetpbmReader reader(format, bytes, size);
    const std::uint64_t widthPx = reader.headerNumberIn("width", 1, kMaxImageSide);
    const std::uint64_t heightPx = reader.headerNumberIn("height", 1, kMaxImageSide);
    CheckImagePixels(format, widthPx, heightPx, leastSide);

    if (plain) {
        // Digits need no separators, so each pixel takes at least one character.
        const std::uint64_t total = widthPx * heightPx;
        CheckRasterFits(format, reader, true, total, widthPx, heightPx);
        PatternImage image = NewWhiteImage(format, widthPx, heightPx);
        std::uint64_t done = 0;
        for (std::int32_t y = 0; y < image.heightPx(); ++y)
            for (std::int32_t x = 0; x < image.widthPx(); ++x, ++done)
                if (reader.plainBit(done, total))
                    image.setBlack(x, y, true);
        return image;
    }

    // Raw rows are packed like ours, most significant bit leftmost, but with
    // 1 for black; the bits past the width are kept white.
    reader.endRawHeader();
    const std::size_t rowBytes = PatternRowBytes(static_cast<std::int32_t>(widthPx));
    CheckRasterFits(format, reader, false, rowBytes * heightPx, widthPx, heightPx);
    PatternImage image = NewWhiteImage(format, widthPx, heightPx);
    const auto padding = static_cast<std::uint8_t>(0xFFu >> (((widthPx - 1) & 7) + 1));
    const std::uint8_t* from = reader.here();
    for (std::int32_t y = 0; y < image.heightPx(); ++y, from += rowBytes) {
        std::uint8_t* to = image.row(y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            to[i] = static_cast<std::uint8_t>(~from[i]);
        to[rowBytes - 1] |= padding;
    }
    return image;
}

PatternImage ParsePgm(const std::uint8_t* bytes, std::size_t size, bool plain, std::uint64_t leastSide,
                      PageDetails* details)
{
    const char* const format = "PGM";
    NetpbmReader reader(format, bytes, size);
    const std::uint64_t widthPx = reader.headerNumberIn("width", 1, kMaxImageSide);
    const std::uint64_t heightPx = reader.headerNumberIn("height", 1, kMaxImageSide);
    const std::uint64_t maxval = reader.headerNumberIn("maxval", 1, 65535);
    CheckImagePixels(format, widthPx, heightPx, leastSide);
    const std::uint64_t total = widthPx * heightPx;
    // Samples as 8-bit grey, rounded to the nearest.
    const auto grey8 = [maxval](std::uint64_t sample) {
        return static_cast<std::uint8_t>((sample * 255 + maxval / 2) / maxval);
    };

    if (plain) {
        // Samples are separated, so each takes at least two characters, the
        // separator before it included (headerNumber() left one there).
        CheckRasterFits(format, reader, true, 2 * total, widthPx, heightPx);
        GreyImage grey = NewGreyImage(format, widthPx, heightPx);
        for (std::uint64_t done = 0; done < total; ++done)
            grey.pixels[done] = grey8(reader.plainSample(maxval, done, total));
        return CutGreyPage(format, grey, details != nullptr ? &details->coverage : nullptr);
    }

    reader.endRawHeader();
    const std::size_t sampleBytes = maxval < 256 ? 1 : 2;
    CheckRasterFits(format, reader, false, sampleBytes * total, widthPx, heightPx);
    GreyImage grey = NewGreyImage(format, widthPx, heightPx);
    const std::uint8_t* from = reader.here();
    for (std::uint64_t done = 0; done < total; ++done, from += sampleBytes) {
        const std::uint64_t sample = sampleBytes == 1 ? from[0] : ReadBe16(from);
        if (sample > maxval)
            FailImage(format, "sample " + std::to_string(sample) + " exceeds maxval " + std::to_string(maxval));
        grey.pixels[done] = grey8(sample);
    }
    return CutGreyPage(format, grey, details != nullptr ? &details->coverage : nullptr);
}
