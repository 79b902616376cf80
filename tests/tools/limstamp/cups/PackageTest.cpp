// The Debian package as cpack makes it from the install rules: what it holds,
// what it asks the system for, and that what it installs runs from where it
// is put. (The scheduler's tests print through the package's own files.)
#include "PrintSystemRoot.h"

#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { root_ = std::make_unique<PrintSystemRoot>(Installation::Package); }
    static void TearDownTestSuite() { root_.reset(); }

    static std::unique_ptr<PrintSystemRoot> root_;
};

std::unique_ptr<PrintSystemRoot> DebianPackage::root_;

TEST_F(DebianPackage, HoldsTheProgramsTheirLibrariesAndThePrintSystemsFiles)
{
    const ProgramResult contents = RunProgram({"/usr/bin/dpkg-deb", "--contents", root_->package()});
    ASSERT_EQ(contents.exitCode, 0) << contents.err;
    for (const char* entry :
         {"./usr/bin/elipassist64", "./usr/bin/limscan", "./usr/bin/limview", "./usr/bin/limstamp",
          "./usr/bin/textpdf", "./usr/lib/latentimagemark/libdrvframe64.so",
          "./usr/lib/latentimagemark/libdevlink64.so", "./usr/lib/latentimagemark/liblimpack64.so",
          "./usr/lib/cups/filter/limstamp -> ../../../bin/limstamp", "./usr/share/ppd/latentimagemark/limstamp-pdf.ppd",
          "./usr/share/ppd/latentimagemark/limstamp-raster600.ppd", "./usr/share/cups/mime/limstamp.types",
          "./usr/share/cups/mime/limstamp.convs"})
        EXPECT_NE(contents.out.find(entry), std::string::npos) << entry << " missing from\n" << contents.out;
}

TEST_F(DebianPackage, DependsOnWhatItsProgramsUseAtRunTime)
{
    const ProgramResult depends = RunProgram({"/usr/bin/dpkg-deb", "--field", root_->package(), "Depends"});
    ASSERT_EQ(depends.exitCode, 0) << depends.err;
    // Linked libraries (found by dpkg-shlibdeps) and what is used without
    // linking it: the word's face, the filters before and after limstamp.
    for (const char* package :
         {"libqpdf", "libcups2", "libpugixml", "libfreetype", "libfontconfig", "libpng", "zlib1g", "fonts-liberation2",
          "cups-filters", "ghostscript"})
        EXPECT_NE(depends.out.find(package), std::string::npos) << package << " not in " << depends.out;
}

TEST_F(DebianPackage, ItsProgramsFindTheirLibrariesBesideThemWhereverTheyAreUnpacked)
{
    for (const char* program : {"usr/bin/limstamp", "usr/bin/elipassist64", "usr/bin/limscan",
                                "usr/lib/cups/filter/limstamp", "usr/lib/latentimagemark/liblimpack64.so"}) {
        SCOPED_TRACE(program);
        const ProgramResult linked = RunProgram({"/usr/bin/ldd", root_->file(program)});
        ASSERT_EQ(linked.exitCode, 0) << linked.err;
        EXPECT_EQ(linked.out.find("not found"), std::string::npos) << linked.out;
        EXPECT_NE(linked.out.find("libdrvframe64.so => " + root_->path() + "/"), std::string::npos) << linked.out;
    }
    // And the filter answers from there.
    const ProgramResult usage = RunProgram({root_->file("usr/lib/cups/filter/limstamp")});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage: limstamp"), std::string::npos) << usage.err;
}

} // namespace
