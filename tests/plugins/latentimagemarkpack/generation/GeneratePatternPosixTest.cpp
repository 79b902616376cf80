#include "GeneratePatternFixture.h"
#include "plugins/latentimagemarkpack/renderer/GenerationError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A pattern list file that is there but cannot be used writes no page at
// all (a page drawn without its cells would carry no protection), and the
// reason names the file. A FIFO is refused at once, not waited on.
TEST_F(GeneratePatternTest, UnusablePatternListWritesNoPage)
{
    const std::string list = dir.file("Qvxlim.xml");
    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"not XML", [&] { WriteFileBytes(list, "this is not XML at all"); }, "not XML"},
        {"empty", [&] { WriteFileBytes(list, ""); }, "not XML"},
        {"truncated", [&] { WriteFileBytes(list, std::string(kPatternList).substr(0, 120)); }, "not XML"},
        {"another document", [&] { WriteFileBytes(list, "<Settings/>"); }, "not a settings-store document"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0); }, "not a regular file"},
        {"a device", [&] { ASSERT_EQ(::symlink("/dev/zero", list.c_str()), 0); }, "not a regular file"},
        {"a directory", [&] { ASSERT_EQ(::mkdir(list.c_str(), 0755), 0); }, "a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(Generate(dir.file("page.lim"), 12, 1), "");
        EXPECT_FALSE(FileExists(dir.file("page.lim")));
        const std::string reason = GenerationFailure();
        EXPECT_EQ(reason.rfind("pattern list file " + list + ": ", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        ::rmdir(list.c_str());
        ::unlink(list.c_str());
    }
    if (::geteuid() != 0) {  // the superuser reads any file
        WriteFileBytes(list, kPatternList);
        ASSERT_EQ(::chmod(list.c_str(), 0), 0);
        EXPECT_EQ(Generate(dir.file("page.lim"), 12, 1), "");
        EXPECT_NE(std::string(GenerationFailure()).find("Permission denied"), std::string::npos);
    }
}
