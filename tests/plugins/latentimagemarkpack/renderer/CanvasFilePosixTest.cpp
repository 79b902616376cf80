// What only the POSIX side of the pattern file writer shows: the file's mode.
#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "platform/text/TextConversion.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(WriteCanvasFile, PatternFilesAreReadableByAllAndWritableByTheOwner)
{
    TempDir dir;
    const Tess::WString path = Tess::toWide(dir.file("p.lim"));
    ASSERT_EQ(WriteCanvasFile(CreateCanvas(33, 2).data(), path.c_str()), 1);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("p.lim").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}
