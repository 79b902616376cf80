// libFuzzer target for the pattern list lookup: the input is written as a
// pattern list file "Qvxlim.xml" in a temporary directory, and the cells of
// every model of the model table, dark and light, are looked up in it.
//
// Checked beyond the sanitizers: every lookup of one file agrees on whether
// the file is readable, a refusal says why, and every cell list holds whole
// (x, y) pairs.

#include "plugins/latentimagemarkpack/generation/ModelTable.h"
#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TempDir directory;
    static const ModelTable models = BuildModelTable();
    const std::string file = directory.file(kPatternListFileName);
    WriteFileBytes(file, std::string(reinterpret_cast<const char*>(data), size));

    const Tess::Path path(file);
    std::optional<bool> readable;
    for (const auto& [index, identifier] : models) {
        for (const std::int32_t dark : {0, 1}) {
            PatternCells cells;
            std::string problem;
            const bool read = LookupPatternList(path, identifier, dark, cells, problem);
            if (readable.value_or(read) != read || read == !problem.empty())
                std::abort();
            readable = read;
            if (cells.remaining.size() % 2 != 0 || cells.vanishing.size() % 2 != 0)
                std::abort();
        }
    }
    return 0;
}
