#pragma once

#include <cstdint>

// Fixed-order fields, byte by byte so that they hold on any host and at any
// alignment. Little-endian: bitmap headers, the pattern file, the tracking
// payload, shell links; big-endian: PNG chunk lengths and 16-bit Netpbm
// samples. The one home of byte order for every part of the system.

inline std::uint16_t ReadLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Big-endian forms: most significant byte first.
inline std::uint16_t ReadBe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

inline std::uint32_t ReadBe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

inline void WriteLe16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteLe32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

// Appends a field to a byte container (std::string, a vector of bytes ...).
template <class Bytes>
void AppendLe16(Bytes& out, std::uint16_t value)
{
    std::uint8_t field[2];
    WriteLe16(field, value);
    out.insert(out.end(), field, field + 2);
}

template <class Bytes>
void AppendLe32(Bytes& out, std::uint32_t value)
{
    std::uint8_t field[4];
    WriteLe32(field, value);
    out.insert(out.end(), field, field + 4);
}
