#include "support/RunProgram.h"

#include <sstream>

std::vector<std::string> OutputLines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A Windows program's text output ends its lines with "\r\n".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}
