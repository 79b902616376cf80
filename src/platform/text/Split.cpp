/*
 * Cuts a string into owned pieces at each delimiter, scanning left to right.
 */
#include "platform/text/Split.h"

namespace Tess {

Vector<String> split(std::string_view text, std::string_view delimiter)
{
    Vector<String> pieces;
    // An empty delimiter is found at every start without moving it on, so the loop would never
    // end.
    if (delimiter.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + delimiter.size();
    }
}

} // namespace Tess
