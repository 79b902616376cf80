#pragma once

#include "platform/io/AtomicFile.h"

#include <string>
#include <string_view>
#include <vector>

// The two ways to write a file in one step: whole, or streamed through a
// writer in pieces of every kind (plain writes, gather writes with empty
// pieces and with more pieces than one system call takes).
struct WriteWay {
    const char* name;
    bool (*write)(const std::string& path, const std::string& bytes, unsigned mode);
};

inline bool WriteStreamed(const std::string& path, const std::string& bytes, unsigned mode)
{
    Tess::Platform::AtomicFileWriter file;
    if (!file.open(path.c_str(), mode, Tess::Platform::AtomicFileWriter::Sync::NoWait))
        return false;
    const std::size_t head = bytes.size() / 3;
    if (!file.write(std::string_view(bytes).substr(0, head)))
        return false;
    // The rest a byte a piece, with an empty piece after each.
    std::vector<Tess::Platform::WritePiece> pieces;
    for (std::size_t i = head; i < bytes.size(); ++i) {
        pieces.push_back({bytes.data() + i, 1});
        pieces.push_back({nullptr, 0});
    }
    return file.write(pieces.data(), pieces.size()) && file.commit();
}

inline bool WriteWhole(const std::string& path, const std::string& bytes, unsigned mode)
{
    return Tess::Platform::writeFileAtomically(path.c_str(), bytes, mode);
}

inline const WriteWay kWays[] = {
    {"whole", WriteWhole},
    {"streamed", WriteStreamed},
};
