// A text document of A4, Letter, A3 and turned pages stamped by limstamp and
// checked with independent tools: qpdf --check, pdftotext, and pdftoppm's
// 600-dpi one-bit rendering, which must be the assistant's own pattern under
// the page's text, pixel for pixel, and read back with limscan.
#include "RenderedPage.h"
#include "tools/textpdf/TextPdf.h"

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "tools/imagefile/PageImage.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"
#include "tools/limview/Photocopy.h"
#include "tools/patternfile/PatternFile.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr char kTracking[] = "Stamp 0815";
constexpr char kSerial[] = "SN7700";
constexpr char kExtra[] = "Board minutes";
constexpr int kModel = 12;

struct ExpectedPage {
    TextPage page;
    std::int32_t widthPx;   // the page as shown at 600 dpi
    std::int32_t heightPx;
};

// A4, Letter, A3, A4 turned a quarter, A4 again, Letter upside down, A4
// cropped and turned back a quarter: five page sizes as shown.
const std::vector<ExpectedPage>& Pages()
{
    static const std::vector<ExpectedPage> pages = {
        {A4Page("First page, A4"), 4958, 7017},
        {LetterPage("Second page, Letter"), 5100, 6600},
        {A3Page("Third page, A3"), 7017, 9925},
        {{595.0, 842.0, 90, std::nullopt, "Fourth page, A4 turned a quarter"}, 7017, 4958},
        {A4Page("Fifth page, A4 again"), 4958, 7017},
        {{612.0, 792.0, 180, std::nullopt, "Sixth page, Letter upside down"}, 5100, 6600},
        {{595.0, 842.0, -90, std::vector<double>{20, 30, 575, 812}, "Seventh page, cropped and turned"}, 6517, 4625},
    };
    return pages;
}

std::vector<TextPage> PageSpecs()
{
    std::vector<TextPage> specs;
    for (const ExpectedPage& expected : Pages())
        specs.push_back(expected.page);
    return specs;
}

std::vector<std::string> StampOptions()
{
    return {"--model", std::to_string(kModel), "--dark", "--tracking", kTracking, "--serial", kSerial, "--extra", kExtra};
}

// One document stamped with and one without the test switch, shared by the
// suite (the renderings are what takes the time).
class StampedDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<TempDir>();
        WriteTextPdf(dir_->file("plain.pdf"), PageSpecs());
        plainBytes_ = ReadFileBytes(dir_->file("plain.pdf"));

        std::vector<std::string> stamp{LIMSTAMP};
        for (const std::string& option : StampOptions())
            stamp.push_back(option);
        stamp.push_back(dir_->file("plain.pdf"));
        stamp.push_back(dir_->file("stamped.pdf"));
        stampRun_ = RunProgram(stamp);

        // Under the test switch the record has no date and time, so the
        // assistant makes the very same patterns.
        stamp.back() = dir_->file("switched.pdf");
        switchedRun_ = RunProgram(stamp, {{"KORAL_LIM_TEST", ""}});
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::unique_ptr<TempDir> dir_;
    static std::string plainBytes_;
    static ProgramResult stampRun_;
    static ProgramResult switchedRun_;
};

std::unique_ptr<TempDir> StampedDocument::dir_;
std::string StampedDocument::plainBytes_;
ProgramResult StampedDocument::stampRun_;
ProgramResult StampedDocument::switchedRun_;

TEST_F(StampedDocument, PassesQpdfCheckAndKeepsItsText)
{
    ASSERT_EQ(stampRun_.exitCode, 0) << stampRun_.err;
    EXPECT_EQ(stampRun_.err, "");
    EXPECT_TRUE(ReadFileBytes(dir_->file("plain.pdf")) == plainBytes_);  // the input is only read
    const ProgramResult check = RunProgram({"/usr/bin/qpdf", "--check", dir_->file("stamped.pdf")});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

    for (std::size_t i = 0; i < Pages().size(); ++i) {
        const std::string number = std::to_string(i + 1);
        const ProgramResult text =
            RunProgram({"/usr/bin/pdftotext", "-f", number, "-l", number, dir_->file("stamped.pdf"), "-"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_NE(text.out.find(Pages()[i].page.text), std::string::npos) << "page " << number << ": " << text.out;
    }
}

TEST_F(StampedDocument, PagesOfOneSizeShareOneImageMask)
{
    ASSERT_EQ(stampRun_.exitCode, 0) << stampRun_.err;
    QPDF pdf;
    pdf.processFile(dir_->file("stamped.pdf").c_str());
    std::vector<QPDFObjGen> pageImages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // (qpdf's own image list leaves image masks out.)
        QPDFObjectHandle xobjects = page.getAttribute("/Resources", false).getKey("/XObject");
        ASSERT_TRUE(xobjects.isDictionary());
        ASSERT_EQ(xobjects.getKeys().size(), 1u);
        QPDFObjectHandle image = xobjects.getKey(*xobjects.getKeys().begin());
        QPDFObjectHandle dictionary = image.getDict();
        EXPECT_TRUE(dictionary.getKey("/ImageMask").isBool() && dictionary.getKey("/ImageMask").getBoolValue());
        EXPECT_EQ(dictionary.getKey("/Filter").getName(), "/FlateDecode");
        const ExpectedPage& expected = Pages()[pageImages.size()];
        EXPECT_EQ(dictionary.getKey("/Width").getIntValue(), expected.widthPx);
        EXPECT_EQ(dictionary.getKey("/Height").getIntValue(), expected.heightPx);
        pageImages.push_back(image.getObjGen());
    }
    ASSERT_EQ(pageImages.size(), Pages().size());
    EXPECT_EQ(pageImages[0], pageImages[4]);  // the two A4 pages
    EXPECT_EQ(pageImages[1], pageImages[5]);  // Letter, upright and upside down
    EXPECT_EQ(std::set<QPDFObjGen>(pageImages.begin(), pageImages.end()).size(), 5u);
}

// Each page's rendering is the assistant's pattern of the page's size with
// the page's own text on top, pixel for pixel: the pattern sits at the top
// left of the page as shown, unscaled, one pattern pixel on one device pixel.
TEST_F(StampedDocument, RenderingIsTheAssistantsPatternUnderTheText)
{
    ASSERT_EQ(switchedRun_.exitCode, 0) << switchedRun_.err;
    std::map<std::pair<std::int32_t, std::int32_t>, PatternImage> patterns;
    for (std::size_t i = 0; i < Pages().size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const ExpectedPage& expected = Pages()[i];
        const auto size = std::make_pair(expected.widthPx, expected.heightPx);
        if (patterns.count(size) == 0) {
            const ProgramResult made = RunProgram(
                {ELIPASSIST, LIMPACK, "/m=" + std::to_string(kModel), "/d=1", std::string("/s=") + kTracking,
                 std::string("/n=") + kSerial, std::string("/j=") + kExtra, "/w=" + std::to_string(size.first),
                 "/h=" + std::to_string(size.second), "/o=0", "/p=" + dir_->file("assistant.lim")},
                {{"KORAL_LIM_TEST", ""}});
            ASSERT_EQ(made.exitCode, 0) << made.err;
            patterns.emplace(size, ReadPatternFile(dir_->file("assistant.lim")));
        }
        const PatternImage& pattern = patterns.at(size);
        const PatternImage stamped = RenderPdfPage(*dir_, dir_->file("switched.pdf"), static_cast<int>(i + 1), "stamped");
        const PatternImage text = RenderPdfPage(*dir_, dir_->file("plain.pdf"), static_cast<int>(i + 1), "text");
        // pdftoppm rounds the page up to whole pixels, the pattern to the nearest.
        ASSERT_GE(stamped.widthPx(), expected.widthPx);
        ASSERT_LE(stamped.widthPx(), expected.widthPx + 1);
        ASSERT_GE(stamped.heightPx(), expected.heightPx);
        ASSERT_LE(stamped.heightPx(), expected.heightPx + 1);
        ASSERT_EQ(text.widthPx(), stamped.widthPx());
        ASSERT_EQ(text.heightPx(), stamped.heightPx());

        long wrong = 0;
        long textPixels = 0;
        for (std::int32_t y = 0; y < stamped.heightPx(); ++y)
            for (std::int32_t x = 0; x < stamped.widthPx(); ++x) {
                const bool dot = x < pattern.widthPx() && y < pattern.heightPx() && pattern.isBlack(x, y);
                textPixels += text.isBlack(x, y) ? 1 : 0;
                wrong += stamped.isBlack(x, y) != (dot || text.isBlack(x, y)) ? 1 : 0;
            }
        EXPECT_GT(textPixels, 1000);
        EXPECT_EQ(wrong, 0);
    }
}

// The plain run (the machine's clock): every page, whatever its size, reads
// back the one record of the job.
TEST_F(StampedDocument, EveryPageReadsBackTheJobsOneRecord)
{
    ASSERT_EQ(stampRun_.exitCode, 0) << stampRun_.err;
    const std::string user = RunProgram({"/usr/bin/id", "-un"}).out;
    std::set<std::string> dateTimes;
    for (const int number : {1, 2, 3, 4}) {
        SCOPED_TRACE("page " + std::to_string(number));
        const PatternImage page = RenderPdfPage(*dir_, dir_->file("stamped.pdf"), number, "page");
        const TrackingRead read = ReadTracking(page, {CatalogueCellPair(kModel, 1)});
        ASSERT_TRUE(read.found) << read.failure;
        EXPECT_EQ(read.fields.trackingText, kTracking);
        EXPECT_EQ(read.fields.serialNumber, kSerial);
        EXPECT_EQ(read.fields.extraText, kExtra);
        EXPECT_EQ(read.fields.userName + "\n", user);
        EXPECT_EQ(read.fields.dateTime.size(), 12u);
        EXPECT_NEAR(read.rotationDegrees, 0.0, 1e-9);
        dateTimes.insert(read.fields.dateTime);
    }
    EXPECT_EQ(dateTimes.size(), 1u);
}

// The print system's copier keeps the clusters and drops the single dots: the
// copy of the rendered page carries the word, and still its record.
TEST_F(StampedDocument, CopyOfTheRenderingShowsTheWord)
{
    ASSERT_EQ(stampRun_.exitCode, 0) << stampRun_.err;
    const PatternImage page = RenderPdfPage(*dir_, dir_->file("stamped.pdf"), 1, "copied");
    const TrackingRead original = ReadTracking(page, {CatalogueCellPair(kModel, 1)});
    ASSERT_TRUE(original.found) << original.failure;
    EXPECT_FALSE(original.copy);

    const TrackingRead copy = ReadTracking(SimulatePhotocopy(page), {CatalogueCellPair(kModel, 1)});
    ASSERT_TRUE(copy.found) << copy.failure;
    EXPECT_TRUE(copy.copy);
    EXPECT_EQ(copy.fields.trackingText, kTracking);
}

} // namespace
