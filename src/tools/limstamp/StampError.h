#pragma once

#include <stdexcept>
#include <string>

// Why a document is not stamped, as one line naming the bad input, e.g.
// "page 3: the crop box [0 0 0 842] has no area".
class StampError : public std::runtime_error {
public:
    explicit StampError(const std::string& what) : std::runtime_error(what) {}
};
