#pragma once

#include <string>
#include <vector>

// A fresh directory under the system temporary directory, removed with
// everything in it when the object goes. Paths here are UTF-8 and in the
// system's own form: on Windows a drive letter and '\' ("C:\users\...").
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside; a '/' in it separates folders ('\' on Windows).
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

// Whole content of a file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Creates a folder whose parent exists; false when it cannot (it exists already, say).
bool MakeFolder(const std::string& path);
// Names in a directory, without "." and "..", sorted; empty when it cannot be read.
std::vector<std::string> DirectoryEntries(const std::string& dir);
