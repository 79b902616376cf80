#pragma once

#include "patternformat/BlockGeometry.h"

#include <cstdint>
#include <vector>

// What a reader decided about one module of the page.
enum class ModuleClass : std::uint8_t {
    Background,   // drawn with the background cells
    Word,         // drawn with the word cells
    Blank,        // nothing drawn there that the reader could see: lost, unless the page is a copy
    Unreadable,   // outside the image, or no decision could be made
};

// Which cells a module was drawn with.
struct ModuleReading {
    bool word = false;        // drawn with the word cells (else the background cells)
    int backgroundMisses = 0; // pixels that differ from the background cells (exact reads only)
    int wordMisses = 0;       // pixels that differ from the word cells (exact reads only)
    bool blank = false;       // nothing drawn here that tells the cells apart: the bit is lost
    ModuleClass seen = ModuleClass::Background;   // what the image showed, before a copy's blanks count as word
};

// A decision kept for the debug picture: where in the image, and what.
struct TracedModule {
    float x, y;
    ModuleClass decision;
};

// A block whose group map decoded, kept for the debug picture: the image
// positions of its data square's four corner modules.
struct TracedBlock {
    float x[4], y[4];
    bool checked = false;   // its check byte matched the payload
};

// Everything the debug picture shows of one read.
struct ReadTrace {
    std::vector<TracedModule> modules;
    std::vector<TracedBlock> blocks;
    // The lattice found: the middle of every block's data square in the image.
    std::vector<TracedModule> blockMarks;
};

// The modules of a page as a block reader sees them: blocks named by their
// origin on the page's block lattice, modules by their table position.
class ModuleSource {
public:
    virtual ~ModuleSource() = default;

    // Every band position and every module of the block lies in the image.
    virtual bool blockInImage(std::int32_t ox, std::int32_t oy) const = 0;
    // Which cells module `o` of the block at (ox, oy) was drawn with.
    virtual ModuleReading read(std::int32_t ox, std::int32_t oy, BlockOffset o) const = 0;
    // Where that module's centre lies in the image.
    virtual void imagePosition(std::int32_t ox, std::int32_t oy, BlockOffset o, float& x, float& y) const = 0;
};
