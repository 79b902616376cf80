#pragma once

#include "tools/patternfile/PatternFile.h"

#include <cstdint>
#include <string>

// Header fields as raw numbers, so that tests can write broken files.
struct RawPatternHeader {
    std::string magic = std::string("\x1BLIM", 4);
    std::uint32_t headerLength = 20;
    std::uint32_t dataLength = 0;
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
};

inline void AppendU32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(value >> shift & 0xFF));
}

inline std::string PatternHeaderBytes(const RawPatternHeader& header)
{
    std::string bytes = header.magic;
    AppendU32(bytes, header.headerLength);
    AppendU32(bytes, header.dataLength);
    AppendU32(bytes, static_cast<std::uint32_t>(header.widthPx));
    AppendU32(bytes, static_cast<std::uint32_t>(header.heightPx));
    return bytes;
}

// The pattern file of an image as the renderer lays it out: header, packed
// rows, zeros up to S = ceil(width / 32) x 4 x height.
inline std::string PatternFileBytes(const PatternImage& image)
{
    RawPatternHeader header;
    header.widthPx = image.widthPx();
    header.heightPx = image.heightPx();
    header.dataLength = static_cast<std::uint32_t>((static_cast<std::uint32_t>(image.widthPx()) + 31) / 32 * 4 *
                                                   static_cast<std::uint32_t>(image.heightPx()));
    std::string bytes = PatternHeaderBytes(header);
    bytes.append(image.bits().begin(), image.bits().end());
    bytes.append(header.dataLength - image.bits().size(), '\0');
    return bytes;
}
