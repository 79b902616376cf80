#include "AtomicFileWays.h"
#include "platform/io/AtomicFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tess::Platform::AtomicFileWriter;
using Tess::Platform::writeFileAtomically;

namespace {

// The new content replaces the old whole, longer or shorter, and nothing
// else is left in the folder; a name as long as the system allows is no
// obstacle to the temporary file.
TEST(AtomicFile, ContentsAreReplacedWhole)
{
    std::string large;
    for (int i = 0; i < 3000; ++i)
        large += static_cast<char>('a' + i % 26);
    const std::string contents[] = {large, "short", std::string("with\0zero", 9), "", large + large};
    for (const std::string& name : {std::string("target.bin"), std::string(255, 'n')}) {
        TempDir dir;
        const std::string path = dir.file(name);
        for (const WriteWay& way : kWays) {
            WriteFileBytes(path, std::string(5000, 'o'));
            for (const std::string& bytes : contents) {
                SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(name.size()) + "-byte name, " +
                             std::to_string(bytes.size()) + " bytes");
                ASSERT_TRUE(way.write(path, bytes, 0644));
                EXPECT_EQ(ReadFileBytes(path), bytes);
                EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{name});
            }
        }
    }
}

} // namespace
