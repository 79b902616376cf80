#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What one stamping job lays under its pages: the generation's parameters,
// shared by every page of the document.
struct StampSettings {
    std::int32_t modelIndex = 1;  // 0 to 15, as the assistant's default
    bool dark = false;            // dark cells (the generation's darkPattern 1)
    // Drawn over the page's content instead of under it (white stays
    // transparent either way), for pages an opaque image would hide it under.
    bool overlay = false;
    std::string trackingText;
    std::string serialNumber;
    std::string extraText;
    // The user named in the tracking record; the process user when absent.
    std::optional<std::string> userName;
    // A pattern list document to take the cells from instead of the built-in
    // catalogue; empty for the catalogue.
    std::string patternList;
};

// Reads a model index "0" to "15"; false for anything else.
bool ParseModelIndex(const std::string& text, std::int32_t& modelIndex);
