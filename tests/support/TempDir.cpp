#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

// Paths are UTF-8 throughout, as the code under test takes them; u8path and
// u8string keep them so on Windows, where a narrow path would otherwise be
// read in the ANSI code page.

TempDir::TempDir()
{
    const fs::path parent = fs::temp_directory_path();
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> letter(0, 35);
    // A name another process has taken is tried again with another suffix.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "limtest-";
        for (int i = 0; i < 6; ++i) {
            const int value = letter(random);
            name += static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
        }
        const fs::path candidate = parent / name;
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            // Its owner's alone, as mkdtemp makes one (Qt takes nothing else
            // for its runtime directory).
            fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
            path_ = candidate.u8string();
            return;
        }
        if (error)
            throw std::runtime_error("cannot create a temporary directory: " + error.message());
    }
    throw std::runtime_error("cannot create a temporary directory: every name tried was taken");
}

std::string TempDir::file(const std::string& name) const
{
    std::string path = path_ + static_cast<char>(fs::path::preferred_separator) + name;
    std::replace(path.begin() + static_cast<std::ptrdiff_t>(path_.size()), path.end(), '/',
                 static_cast<char>(fs::path::preferred_separator));
    return path;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(fs::u8path(path_), ignored);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::string& path)
{
    return fs::exists(fs::u8path(path));
}

bool MakeFolder(const std::string& path)
{
    std::error_code error;
    return fs::create_directory(fs::u8path(path), error);
}

std::vector<std::string> DirectoryEntries(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(fs::u8path(dir), error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}
