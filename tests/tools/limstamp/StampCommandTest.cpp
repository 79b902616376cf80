// limstamp on its own: standard input to standard output, 5000 pages, cells
// from a pattern list, and every kind of bad input refused with one line, a
// non-zero exit and nothing left behind.
#include "ImagePages.h"
#include "RenderedPage.h"
#include "tools/textpdf/TextPdf.h"
#include "tools/PdfByHand.h"

#include "patternformat/DotCellCatalogue.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

TEST(StampCommand, ReadsStandardInputAndWritesStandardOutput)
{
    TempDir dir;
    WriteTextPdf(dir.file("in.pdf"), {LetterPage("Piped page")});
    const ProgramResult run = RunProgram({LIMSTAMP, "--model=4", "--light", "-", "-"}, {}, dir.file("in.pdf"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    WriteFileBytes(dir.file("out.pdf"), run.out);
    EXPECT_EQ(RunProgram({"/usr/bin/qpdf", "--check", dir.file("out.pdf")}).exitCode, 0);
    const ProgramResult text = RunProgram({"/usr/bin/pdftotext", dir.file("out.pdf"), "-"});
    EXPECT_NE(text.out.find("Piped page"), std::string::npos);
}

TEST(StampCommand, FiveThousandPagesOfOneSizeShareOneImage)
{
    TempDir dir;
    WriteTextPdf(dir.file("in.pdf"), std::vector<TextPage>(5000, A4Page("One of many pages")));
    const ProgramResult run = RunProgram({LIMSTAMP, dir.file("in.pdf"), dir.file("out.pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QPDF pdf;
    pdf.processFile(dir.file("out.pdf").c_str());
    std::set<QPDFObjGen> images;
    int pages = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle xobjects = page.getAttribute("/Resources", false).getKey("/XObject");
        for (const std::string& name : xobjects.getKeys())
            images.insert(xobjects.getKey(name).getObjGen());
        ++pages;
    }
    EXPECT_EQ(pages, 5000);
    EXPECT_EQ(images.size(), 1u);
    // The A4 image (some 350 KB) and, per page, a reference to one shared drawing.
    const std::size_t added = ReadFileBytes(dir.file("out.pdf")).size() - ReadFileBytes(dir.file("in.pdf")).size();
    EXPECT_LT(added, 1'000'000u);
}

// --patterns: the cells come from the list, not from the catalogue. The
// list gives model 12 (MFP-A04) the dark cells of another model.
TEST(StampCommand, TakesTheCellsFromAPatternList)
{
    CataloguePair own;
    CataloguePair other;
    ASSERT_TRUE(LookupCatalogue(12, 1, own));
    ASSERT_TRUE(LookupCatalogue(0, 1, other));
    ASSERT_NE(own.remaining, other.remaining);

    TempDir dir;
    WriteFileBytes(dir.file("list.xml"), "<SettingsStore><Section key=\"MFP-A04\"><Setting key=\"DarkPtRemainingDots\">" +
                                             std::string(other.remaining) +
                                             "</Setting><Setting key=\"DarkPtVanishingDots\">" +
                                             std::string(other.vanishing) + "</Setting></Section></SettingsStore>");
    WriteTextPdf(dir.file("in.pdf"), {A4Page("Listed cells")});
    const ProgramResult run = RunProgram({LIMSTAMP, "--model", "12", "--dark", "--patterns", dir.file("list.xml"),
                                          dir.file("in.pdf"), dir.file("out.pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const PatternImage page = RenderPdfPage(dir, dir.file("out.pdf"), 1, "page");
    EXPECT_TRUE(ReadTracking(page, {CatalogueCellPair(0, 1)}).found);
    EXPECT_TRUE(ReadTracking(page, PatternListCellPairs(dir.file("list.xml"))).found);
    // The list is only read: it stays beside the documents, and nothing else is added.
    EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"in.pdf", "list.xml", "out.pdf", "page.pbm"}));
}

// A document stamped before is stamped again with the new record in place of
// the old one: the earlier pattern image draws nothing any more, whether it
// carries its mark or was laid before marks existed, under or over the page.
TEST(StampCommand, AStampedDocumentGetsTheNewPatternInPlaceOfTheOld)
{
    struct Case {
        const char* name;
        std::vector<std::string> firstOptions;
        bool dropMark;  // as an earlier limstamp wrote it
    };
    const std::vector<Case> cases = {
        {"under the page", {}, false},
        {"over the page", {"--overlay"}, false},
        {"without the mark", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteTextPdf(dir.file("in.pdf"), {A4Page("Stamped twice")});
        std::vector<std::string> first{LIMSTAMP, "--model", "12", "--dark", "--tracking", "First"};
        first.insert(first.end(), c.firstOptions.begin(), c.firstOptions.end());
        first.insert(first.end(), {dir.file("in.pdf"), dir.file("once.pdf")});
        const ProgramResult once = RunProgram(first);
        ASSERT_EQ(once.exitCode, 0) << once.err;
        std::string stamped = dir.file("once.pdf");
        if (c.dropMark) {
            QPDF pdf;
            pdf.processFile(stamped.c_str());
            int marked = 0;
            for (QPDFObjectHandle object : pdf.getAllObjects())
                if (object.isStream() && object.getDict().hasKey("/LimPatternImage")) {
                    object.getDict().removeKey("/LimPatternImage");
                    ++marked;
                }
            EXPECT_EQ(marked, 1);
            stamped = dir.file("unmarked.pdf");
            SaveDocument(pdf, stamped);
            EXPECT_FALSE(pdf.anyWarnings());
        }

        const ProgramResult twice = RunProgram({LIMSTAMP, "--model", "12", "--dark", "--tracking", "Second",
                                                stamped, dir.file("twice.pdf")});
        ASSERT_EQ(twice.exitCode, 0) << twice.err;
        EXPECT_EQ(twice.err, "");
        const TrackingRead read = ReadTracking(RenderPdfPage(dir, dir.file("twice.pdf"), 1, "page"),
                                               {CatalogueCellPair(12, 1)});
        ASSERT_TRUE(read.found) << read.failure;
        EXPECT_EQ(read.fields.trackingText, "Second");
    }
}

struct BadInput {
    const char* name;
    // Writes the input document into the directory as "in.pdf" (or not at all).
    std::function<void(const TempDir&)> make;
    std::vector<std::string> options;
    int exitCode;
    const char* message;  // a part of the one line said
};

std::function<void(const TempDir&)> Document(std::vector<TextPage> pages)
{
    return [pages](const TempDir& dir) { WriteTextPdf(dir.file("in.pdf"), pages); };
}

std::function<void(const TempDir&)> Bytes(std::function<std::string(const TempDir&)> bytes)
{
    return [bytes](const TempDir& dir) { WriteFileBytes(dir.file("in.pdf"), bytes(dir)); };
}

std::string HalfOfADocument(const TempDir& dir)
{
    WriteTextPdf(dir.file("whole.pdf"), {A4Page("Soon cut short"), A4Page("Never seen")});
    const std::string whole = ReadFileBytes(dir.file("whole.pdf"));
    ::unlink(dir.file("whole.pdf").c_str());
    return whole.substr(0, whole.size() / 2);
}

std::string EncryptedDocument(const TempDir& dir)
{
    WriteTextPdf(dir.file("open.pdf"), {A4Page("Secret page")});
    const ProgramResult run = RunProgram({"/usr/bin/qpdf", "--encrypt", "", "owner", "256", "--",
                                          dir.file("open.pdf"), dir.file("locked.pdf")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string locked = ReadFileBytes(dir.file("locked.pdf"));
    ::unlink(dir.file("open.pdf").c_str());
    ::unlink(dir.file("locked.pdf").c_str());
    return locked;
}

// A document whose page tree is `levels` /Pages nodes deep above its one
// page, written out by hand: every node an object of its own.
std::string DeepPageTree(std::size_t levels)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    for (std::size_t level = 0; level < levels; ++level) {
        const std::size_t self = objects.size() + 1;
        objects.push_back("<< /Type /Pages /Kids [" + std::to_string(self + 1) + " 0 R] /Count 1" +
                          (level == 0 ? std::string() : " /Parent " + std::to_string(self - 1) + " 0 R") + " >>");
    }
    objects.push_back("<< /Type /Page /Parent " + std::to_string(objects.size()) + " 0 R /MediaBox [0 0 595 842] >>");
    return PdfOfObjects(objects);
}

TextPage CroppedTo(std::vector<double> box)
{
    TextPage page = A4Page("Cropped");
    page.cropBox = std::move(box);
    return page;
}

const BadInput kBadInputs[] = {
    {"not a PDF", Bytes([](const TempDir&) { return std::string("Dear printer,\nthis is a letter.\n"); }), {}, 1,
     "in.pdf is not a readable PDF document"},
    {"truncated", Bytes(HalfOfADocument), {}, 1, "in.pdf is not a readable PDF document"},
    {"encrypted", Bytes(EncryptedDocument), {}, 1, "in.pdf is encrypted"},
    {"empty file", Bytes([](const TempDir&) { return std::string(); }), {}, 1, "is not a readable PDF document"},
    {"missing", [](const TempDir&) {}, {}, 1, "in.pdf is not a readable PDF document"},
    {"a folder", [](const TempDir& dir) { ::mkdir(dir.file("in.pdf").c_str(), 0755); }, {}, 1,
     "in.pdf: Is a directory"},
    {"page tree 40000 levels deep", Bytes([](const TempDir&) { return DeepPageTree(40000); }), {}, 1,
     "in.pdf is not a readable PDF document: its page tree is more than 256 levels deep"},
    {"zero crop box", Document({A4Page("Fine"), CroppedTo({0, 0, 0, 842})}), {}, 1,
     "page 2: the crop box [0 0 0 842] within the media box [0 0 595 842] has no area"},
    {"negative crop box", Document({CroppedTo({0, 0, -100, -200})}), {}, 1,
     "page 1: the crop box [0 0 -100 -200] within the media box [0 0 595 842] has no area"},
    {"over 200 inches", Document({{15000.0, 800.0, 0, std::nullopt, "Banner"}}), {}, 1,
     "page 1: a side of 208.333 inches is over the 200-inch limit"},
    {"turned 45 degrees", Document({{595.0, 842.0, 45, std::nullopt, "Askew"}}), {}, 1,
     "page 1: /Rotate 45 is not a multiple of 90"},
    {"model 16", Document({A4Page("Fine")}), {"--model", "16"}, 2,
     "--model takes a model index 0 to 15, not \"16\""},
    {"model not a number", Document({A4Page("Fine")}), {"--model=twelve"}, 2,
     "--model takes a model index 0 to 15, not \"twelve\""},
    {"unknown option", Document({A4Page("Fine")}), {"--colour", "red"}, 2, "unknown option --colour"},
    {"pattern list missing", Document({A4Page("Fine")}), {"--patterns", "/nonexistent/Qvxlim.xml"}, 1,
     "cannot read the pattern list /nonexistent/Qvxlim.xml"},
    {"pattern list not a settings document", Document({A4Page("Fine")}), {"--patterns", "/etc/hostname"}, 1,
     "pattern list file /etc/hostname"},
};

class StampBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(StampBadInput, IsRefusedWithOneLineAndLeavesNothing)
{
    const BadInput& c = GetParam();
    TempDir dir;
    TempDir work;  // the program's TMPDIR: its work directory must go too
    c.make(dir);
    const std::vector<std::string> before = DirectoryEntries(dir.path());

    std::vector<std::string> arguments{LIMSTAMP};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(dir.file("in.pdf"));
    arguments.push_back(dir.file("out.pdf"));
    const ProgramResult run = RunProgram(arguments, {{"TMPDIR", work.path()}});

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::vector<std::string> lines = OutputLines(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("limstamp: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    if (c.exitCode == 1) {
        EXPECT_EQ(lines.size(), 1u) << run.err;  // usage errors add the usage
    }
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(DirectoryEntries(dir.path()), before);
    EXPECT_TRUE(DirectoryEntries(work.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, StampBadInput, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(StampCommand, AnUnwritableOutputLeavesTheTargetAlone)
{
    // A missing folder; nodes that are not files, which are never replaced
    // by one (renamed over, the device or the FIFO would vanish and nothing
    // reach it), also at the end of a link.
    TempDir dir;
    WriteTextPdf(dir.file("in.pdf"), {A4Page("Fine")});
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("fifo", dir.file("link").c_str()), 0);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"no/such/dir/out.pdf", "No such file or directory"},
        {"fifo", "not a regular file"},
        {"link", "not a regular file"},
    };
    if (::mknod(dir.file("nulldev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.emplace_back("nulldev", "not a regular file");
    const std::vector<std::string> before = DirectoryEntries(dir.path());
    for (const auto& [target, why] : cases) {
        SCOPED_TRACE(target);
        const ProgramResult run = RunProgram({LIMSTAMP, dir.file("in.pdf"), dir.file(target)});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "limstamp: cannot write " + dir.file(target) + ": " + why +
                               (why == "not a regular file" ? " (a device, a FIFO or a socket), which is never replaced"
                                                            : "") +
                               "\n");
        EXPECT_EQ(DirectoryEntries(dir.path()), before);
    }
}

TEST(StampCommand, AnOutputThatIsALinkWritesTheFileItNames)
{
    TempDir dir;
    WriteTextPdf(dir.file("in.pdf"), {A4Page("Fine")});
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real/out.pdf", dir.file("out.pdf").c_str()), 0);
    const ProgramResult run = RunProgram({LIMSTAMP, dir.file("in.pdf"), dir.file("out.pdf")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat link {};
    ASSERT_EQ(::lstat(dir.file("out.pdf").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(ReadFileBytes(dir.file("real/out.pdf")).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(DirectoryEntries(dir.file("real")), std::vector<std::string>{"out.pdf"});
}

// A reader that goes away before the document is out: one line, exit 1, not
// a silent end by SIGPIPE.
TEST(StampCommand, AReaderThatGoesAwayIsAFailedWrite)
{
    TempDir dir;
    WriteTextPdf(dir.file("in.pdf"), {A4Page("One"), A4Page("Two")});
    const ProgramResult run =
        RunProgram({"/bin/bash", "-c", std::string(LIMSTAMP) + " \"$0\" - | head -c1 >/dev/null; echo ${PIPESTATUS[0]}",
                    dir.file("in.pdf")});
    EXPECT_EQ(run.out, "1\n");
    EXPECT_EQ(run.err, "limstamp: cannot write standard output: Broken pipe\n");
}

// A run ended by a signal, while it makes the pattern or while it writes the
// document, leaves no file of its own (it makes none under TMPDIR at all), and
// the parent sees the signal. (A run that finishes before the signal is tried
// again; whatever the timing nothing may stay.)
TEST(StampCommand, AnInterruptedRunLeavesNothingBehind)
{
    TempDir dir;
    TempDir work;
    // A page 40 inches square: its pattern takes long enough to be caught.
    WriteTextPdf(dir.file("in.pdf"), {{2880.0, 2880.0, 0, std::nullopt, "Poster"}});
    struct Moment {
        const char* name;
        std::function<bool(std::chrono::steady_clock::time_point)> reached;
    };
    const std::vector<Moment> moments = {
        {"making the pattern",
         [](std::chrono::steady_clock::time_point start) {
             return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(100);
         }},
        {"writing the document",
         [&](std::chrono::steady_clock::time_point) { return DirectoryEntries(dir.path()).size() > 1; }},
    };
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::to_string(signalNumber) + " while " + moment.name);
            bool interrupted = false;
            for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
                bool signalled = false;
                const auto start = std::chrono::steady_clock::now();
                const ProgramResult result = RunProgramUntil(
                    {LIMSTAMP, dir.file("in.pdf"), dir.file("out.pdf")}, {{"TMPDIR", work.path()}},
                    [&] { return moment.reached(start); }, signalNumber, signalled);
                EXPECT_TRUE(DirectoryEntries(work.path()).empty());
                interrupted = signalled && result.exitCode == 128 + signalNumber;
                if (interrupted) {
                    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"in.pdf"});
                }
                ::unlink(dir.file("out.pdf").c_str());
            }
            EXPECT_TRUE(interrupted) << "no run was caught at work";
        }
    }
}

// A page whose user space unit is 2 points: its pattern is as many pixels as
// the page is at 600 dpi on the device, drawn at half as many user units, so
// that one pattern pixel lands on one device pixel (single dots stay single).
TEST(StampCommand, APagesUserUnitKeepsThePatternAt600DotsPerInch)
{
    TempDir dir;
    WriteTextPdf(dir.file("plain.pdf"), {{297.5, 421.0, 0, std::nullopt, "Two points a unit"}});
    // The plain document with its page's /UserUnit set, saved as `name`.
    const auto withUserUnit = [&](long long unit, const std::string& name) {
        QPDF pdf;
        pdf.processFile(dir.file("plain.pdf").c_str());
        QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().replaceKey(
            "/UserUnit", QPDFObjectHandle::newInteger(unit));
        SaveDocument(pdf, dir.file(name));
    };
    withUserUnit(2, "in.pdf");
    const ProgramResult run = RunProgram({LIMSTAMP, dir.file("in.pdf"), dir.file("out.pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    QPDF stamped;
    stamped.processFile(dir.file("out.pdf").c_str());
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(stamped).getAllPages().at(0);
    QPDFObjectHandle xobjects = page.getAttribute("/Resources", false).getKey("/XObject");
    ASSERT_TRUE(xobjects.isDictionary());
    QPDFObjectHandle image = xobjects.getKey(*xobjects.getKeys().begin()).getDict();
    // The A4 page's own size at 600 dpi: 595 x 842 points.
    EXPECT_EQ(image.getKey("/Width").getIntValue(), 4958);
    EXPECT_EQ(image.getKey("/Height").getIntValue(), 7017);
    std::string contents;
    for (QPDFObjectHandle& stream : page.getPageContents()) {
        const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        if (data->getSize() > 0)
            contents.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    EXPECT_NE(contents.find("297.48 0 0 421.02 0 -0.02 cm"), std::string::npos) << contents;

    // A unit that is not a positive number is refused with the page named.
    withUserUnit(0, "zero.pdf");
    const ProgramResult zero = RunProgram({LIMSTAMP, dir.file("zero.pdf"), dir.file("zero-out.pdf")});
    EXPECT_EQ(zero.exitCode, 1);
    EXPECT_EQ(zero.err, "limstamp: page 1: /UserUnit is not a positive number\n");
}

} // namespace
