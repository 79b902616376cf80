#pragma once

#include "support/RunProgram.h"

#include <map>
#include <string>

// A link file as the independent reader lnkinfo (liblnk-utils) shows it: its
// "Key: value" lines split at the first ':' (keys such as "Local path",
// "Description", "Icon index"), and the whole output in `text`. `ok` is false
// when lnkinfo rejects the file.
struct LnkInfo {
    bool ok = false;
    std::map<std::string, std::string> fields;
    std::string text;

    bool has(const std::string& key) const { return fields.count(key) != 0; }
    std::string operator[](const std::string& key) const
    {
        const auto found = fields.find(key);
        return found != fields.end() ? found->second : std::string("<absent>");
    }
};

inline LnkInfo ReadLnkInfo(const std::string& path)
{
    const ProgramResult run = RunProgram({"/usr/bin/lnkinfo", path});
    LnkInfo info;
    info.ok = run.exitCode == 0;
    info.text = run.out;
    std::size_t start = 0;
    while (start < run.out.size()) {
        std::size_t end = run.out.find('\n', start);
        if (end == std::string::npos)
            end = run.out.size();
        const std::string line = run.out.substr(start, end - start);
        start = end + 1;
        const std::size_t split = line.find(':');
        if (split == std::string::npos || line.empty() || line[0] != '\t')
            continue;
        std::string key = line.substr(1, split - 1);
        while (!key.empty() && (key.back() == '\t' || key.back() == ' '))
            key.pop_back();
        std::string value = line.substr(split + 1);
        if (!value.empty() && value[0] == ' ')
            value.erase(0, 1);
        info.fields[key] = value;
    }
    return info;
}
