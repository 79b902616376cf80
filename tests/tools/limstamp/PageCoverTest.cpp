// Pages whose own content would hide the pattern laid under them: which
// pages the check finds, the warning that names them, and the pattern drawn
// over the content instead, where it reads back whatever state the content
// leaves behind.
#include "ImagePages.h"
#include "RenderedPage.h"
#include "tools/limstamp/PageCover.h"

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"
#include "tools/patternfile/PatternFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The numbers are two corners, lower left and upper right, not a corner and a size. They match the
// default page size of DrawnPage, so a job page placed here keeps its scale and position.
const QPDFObjectHandle::Rectangle kA4(0, 0, 595, 842);

// A page outside the page tree with a white image over all of it: the
// page of a job before pdftopdf makes it a form.
QPDFObjectHandle CoveredJobPage(QPDF& pdf)
{
    // The name /Im ties the content to the resource map. With another name in either place the
    // page would draw nothing and the cases built on it would not test covering.
    return DrawnPage(pdf, FullPageImage("/Im"), {{"/Im", GreyImage(pdf)}});
}

// The page is a function and not a finished page because its objects belong to one QPDF, and each
// case gets a fresh one. A false `covered` expects PageCovering::None, so a page reported as a
// filled area fails too.
struct CoverCase {
    const char* name;
    std::function<QPDFPageObjectHelper(QPDF&)> page;
    bool covered;
};

TEST(PageCover, FindsTheOpaqueImagesThatCoverThePage)
{
    const std::vector<CoverCase> cases = {
        {"text only", [](QPDF& pdf) { return AddDrawnPage(pdf, TextLine("Only text")); }, false},
        {"opaque image over the whole page",
         [](QPDF& pdf) { return AddDrawnPage(pdf, FullPageImage("/Im"), {{"/Im", GreyImage(pdf, 128)}}); }, true},
        {"opaque image drawn upside down",
         [](QPDF& pdf) { return AddDrawnPage(pdf, "q 595 0 0 -842 0 842 cm /Im Do Q", {{"/Im", GreyImage(pdf)}}); },
         true},
        {"opaque image over half the page",
         [](QPDF& pdf) { return AddDrawnPage(pdf, "q 595 0 0 421 0 0 cm /Im Do Q", {{"/Im", GreyImage(pdf)}}); },
         false},
        {"image twice the page's size, half of it off the page",
         [](QPDF& pdf) {
             // The image runs from x = 297.5 to 297.5 + 1190 = 1487.5, so the left half of the
             // page stays bare although the image has twice the page's area. Comparing areas alone
             // would get this case wrong.
             return AddDrawnPage(pdf, "q 1190 0 0 842 297.5 0 cm /Im Do Q", {{"/Im", GreyImage(pdf)}});
         },
         false},
        {"image over the crop box of a cropped page",
         [](QPDF& pdf) {
             // The image spans x 100 to 400 and y 100 to 600, just the crop box set below. Against
             // the media box of 595 x 842 it would not cover.
             QPDFPageObjectHelper page =
                 AddDrawnPage(pdf, "q 300 0 0 500 100 100 cm /Im Do Q", {{"/Im", GreyImage(pdf)}});
             page.getObjectHandle().replaceKey("/CropBox", QPDFObjectHandle::parse("[100 100 400 600]"));
             return page;
         },
         true},
        {"image over a crop box written from its top right corner",
         [](QPDF& pdf) {
             QPDFPageObjectHelper page =
                 AddDrawnPage(pdf, "q 300 0 0 500 100 100 cm /Im Do Q", {{"/Im", GreyImage(pdf)}});
             // The same box with its corners swapped. Taken as written, its width would be 100 -
             // 400 = -300, so the corners have to be put in order before comparing.
             page.getObjectHandle().replaceKey("/CropBox", QPDFObjectHandle::parse("[400 600 100 100]"));
             return page;
         },
         true},
        {"scaling undone before the image is drawn",
         [](QPDF& pdf) { return AddDrawnPage(pdf, "q 595 0 0 842 0 0 cm Q /Im Do", {{"/Im", GreyImage(pdf)}}); },
         false},
        {"image mask", [](QPDF& pdf) { return AddDrawnPage(pdf, FullPageImage("/Im"), {{"/Im", MaskImage(pdf)}}); },
         false},
        {"image with a soft mask",
         [](QPDF& pdf) {
             QPDFObjectHandle image = GreyImage(pdf);
             // A soft mask of 0 throughout makes the image fully transparent, though its own
             // pixels are white and fill the page.
             image.getDict().replaceKey("/SMask", GreyImage(pdf, 0));
             return AddDrawnPage(pdf, FullPageImage("/Im"), {{"/Im", image}});
         },
         false},
        {"image with a colour key mask",
         [](QPDF& pdf) {
             QPDFObjectHandle image = GreyImage(pdf);
             // The masked range 250 to 255 takes in the image's only grey, 255, so no pixel of it
             // is painted.
             image.getDict().replaceKey("/Mask", QPDFObjectHandle::parse("[250 255]"));
             return AddDrawnPage(pdf, FullPageImage("/Im"), {{"/Im", image}});
         },
         false},
        {"inline image over the whole page",
         [](QPDF& pdf) {
             // One pixel of 8 bits is the single byte 0x80. The space after it also ends the C++
             // hex escape: without it the E of EI would be read as another hex digit.
             return AddDrawnPage(pdf, "q 595 0 0 842 0 0 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI Q");
         },
         true},
        {"inline image mask over the whole page",
         [](QPDF& pdf) { return AddDrawnPage(pdf, "q 595 0 0 842 0 0 cm BI /W 8 /H 1 /IM true ID \x55 EI Q"); },
         false},
        {"resources inherited from the page tree",
         [](QPDF& pdf) {
             QPDFPageObjectHelper page = AddDrawnPage(pdf, FullPageImage("/Im"), {{"/Im", GreyImage(pdf)}});
             QPDFObjectHandle dictionary = page.getObjectHandle();
             // The resources are hung on the /Pages node before they are removed from the page.
             // The removal matters: with its own /Resources left in place the page would never
             // look to its parent.
             pdf.getRoot().getKey("/Pages").replaceKey("/Resources", dictionary.getKey("/Resources"));
             dictionary.removeKey("/Resources");
             return page;
         },
         true},
        // pdftopdf's output: the job's page a form, drawn over the sheet.
        {"the image in a form the page draws",
         [](QPDF& pdf) { return AddSheetOfForms(pdf, CoveredJobPage(pdf), {kA4}); }, true},
        {"the image in a form that enlarges it to the page",
         [](QPDF& pdf) {
             // In form space the image is only 297.5 x 421. The /Matrix below doubles both sides
             // to 595 x 842, so the case passes only if the form's matrix is multiplied into the
             // image's.
             QPDFObjectHandle form = pdf.newStream("q 297.5 0 0 421 0 0 cm /Im Do Q");
             form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
             form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
             form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 297.5 421]"));
             form.getDict().replaceKey("/Matrix", QPDFObjectHandle::parse("[2 0 0 2 0 0]"));
             form.getDict().replaceKey("/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
             // getKey hands back the nested dictionary itself, not a copy, so the image added here
             // ends up in the form's resources.
             form.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/Im", GreyImage(pdf));
             return AddDrawnPage(pdf, "/Fm Do", {{"/Fm", form}});
         },
         true},
        {"the form laid out in a form again",
         [](QPDF& pdf) {
             // The inner sheet joins the page tree as well, which leaves the document with two
             // pages. Only the outer one is returned and checked, and its image lies two forms
             // deep.
             const QPDFPageObjectHelper inner = AddSheetOfForms(pdf, CoveredJobPage(pdf), {kA4});
             return AddSheetOfForms(pdf, inner.getObjectHandle(), {kA4});
         },
         true},
        {"two pages side by side on the sheet",
         [](QPDF& pdf) {
             // Each place is half the sheet's width, so the page is fitted at scale 0.5 to 297.5 x
             // 421 and covers neither the sheet nor its own place.
             return AddSheetOfForms(pdf, CoveredJobPage(pdf),
                                    {QPDFObjectHandle::Rectangle(0, 0, 297.5, 842),
                                     QPDFObjectHandle::Rectangle(297.5, 0, 595, 842)});
         },
         false},
        {"a form that draws itself",
         [](QPDF& pdf) {
             QPDFObjectHandle form = pdf.newStream("/Fm Do");
             form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
             form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
             form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 595 842]"));
             form.getDict().replaceKey("/Resources", QPDFObjectHandle::parse("<< /XObject << >> >>"));
             // The form's resources refer back to the form, which works because a stream is an
             // indirect object. Following /Fm blindly would never end; the check has to stop and
             // report nothing, as no paint is ever laid down.
             form.getDict().getKey("/Resources").getKey("/XObject").replaceKey("/Fm", form);
             return AddDrawnPage(pdf, "/Fm Do", {{"/Fm", form}});
         },
         false},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageObjectHelper page = c.page(pdf);
        EXPECT_EQ(WhatCoversPage(pdf, page), c.covered ? PageCovering::OpaqueImage : PageCovering::None);
        // qpdf records a warning when an object is used as a type it is not, so this also fails a
        // check that gets the right answer by way of a wrong access.
        EXPECT_FALSE(pdf.anyWarnings());
    }
}

// A page with graphics state parameters /Clear (constant alpha 0.5) and
// /Multiply (the multiply blend mode), drawn by `content`.
QPDFPageObjectHelper AddPageWithStates(QPDF& pdf, const std::string& content,
                                       const std::map<std::string, QPDFObjectHandle>& xobjects = {})
{
    QPDFPageObjectHelper page = AddDrawnPage(pdf, content, xobjects);
    // AddDrawnPage puts /Resources on the page itself, so this changes that page alone. /ca is the
    // alpha of fills and images; strokes have their own, /CA, which is left unset.
    page.getObjectHandle().getKey("/Resources").replaceKey(
        "/ExtGState", QPDFObjectHandle::parse("<< /Clear << /ca 0.5 >> /Multiply << /BM /Multiply >> >>"));
    return page;
}

struct PaintCase {
    const char* name;
    std::string content;
    PageCovering covering;
};

// Filled rectangles hide the pattern as images do, white ones included; what
// is drawn with a constant alpha below 1 or blended lets it show.
TEST(PageCover, FindsTheFilledAreasThatCoverThePageAndLetsTransparentPaintBe)
{
    // The operands of `re` are x, y, width and height, so 595 842 -595 -842 reaches back to the
    // origin, and 100 units scaled by 5.95 and 8.42 make 595 x 842. After `W n` the page-sized
    // path only clips, and the 10 x 10 fill is all that is painted. In the last case both the
    // image and the fill cover the page, and the image is the one to be reported.
    const std::vector<PaintCase> cases = {
        {"white rectangle filled over the page", "1 g 0 0 595 842 re f", PageCovering::FilledArea},
        {"filled even-odd and stroked", "0.5 g 0 0 595 842 re B*", PageCovering::FilledArea},
        {"rectangle written from its top right corner", "1 g 595 842 -595 -842 re f", PageCovering::FilledArea},
        {"small rectangle scaled to the page", "q 5.95 0 0 8.42 0 0 cm 0 0 100 100 re f Q", PageCovering::FilledArea},
        {"rectangle stroked only", "0 0 595 842 re S", PageCovering::None},
        {"rectangle made the clip", "0 0 595 842 re W n 1 g 0 0 10 10 re f", PageCovering::None},
        {"rectangle over half the page", "1 g 0 0 595 421 re f", PageCovering::None},
        {"filled at constant alpha 0.5", "/Clear gs 1 g 0 0 595 842 re f", PageCovering::None},
        {"filled in the multiply blend mode", "/Multiply gs 1 g 0 0 595 842 re f", PageCovering::None},
        {"alpha undone by Q before the fill", "q /Clear gs Q 1 g 0 0 595 842 re f", PageCovering::FilledArea},
        {"image at constant alpha 0.5", "/Clear gs q 595 0 0 842 0 0 cm /Im Do Q", PageCovering::None},
        {"image first, then a fill", "q 595 0 0 842 0 0 cm /Im Do Q 1 g 0 0 595 842 re f", PageCovering::OpaqueImage},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        QPDF pdf;
        pdf.emptyPDF();
        // Every page has /Im in its resources, also where the content never draws it: an image
        // that is merely listed must not count as covering.
        QPDFPageObjectHelper page = AddPageWithStates(pdf, c.content, {{"/Im", GreyImage(pdf)}});
        EXPECT_EQ(WhatCoversPage(pdf, page), c.covering);
        EXPECT_FALSE(pdf.anyWarnings());
    }

    // pdftopdf's output: the filled page a form on the sheet.
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageObjectHelper sheet = AddSheetOfForms(pdf, DrawnPage(pdf, "1 g 0 0 595 842 re f"), {kA4});
    EXPECT_EQ(WhatCoversPage(pdf, sheet), PageCovering::FilledArea);
}

// These values go to limstamp, to the assistant and into the read-back checks. All three must use
// the same ones, or the pixel comparison would set two different records against each other.
constexpr char kTracking[] = "Cover 31";
constexpr char kSerial[] = "SN4410";
constexpr char kExtra[] = "Site plan";
constexpr int kModel = 7;

// The five A4 pages of the document, each named for what its own content
// does.
const std::vector<std::string>& PageNames()
{
    // The order is that of the pages in WriteCoveredDocument: entry i names page i + 1. The length
    // also sets how many pages the overlay test visits, so a page added there needs a name here.
    static const std::vector<std::string> names = {
        "text only",
        "white image over the page",
        "white image over the page, in a form",
        "text under a doubled scale it does not undo",
        "text, then a one-inch clip it does not undo",
    };
    return names;
}

void WriteCoveredDocument(const std::string& path)
{
    QPDF pdf;
    pdf.emptyPDF();
    AddDrawnPage(pdf, TextLine("Text only page"));
    AddDrawnPage(pdf, FullPageImage("/Im"), {{"/Im", GreyImage(pdf)}});
    AddSheetOfForms(pdf, CoveredJobPage(pdf), {kA4});
    // There is no q and Q around the scale, so it is still set when the content ends. Text at (20,
    // 200) lands at (40, 400), and a pattern simply appended would come out twice its size.
    AddDrawnPage(pdf, "2 0 0 2 0 0 cm " + TextLine("Doubled", 20, 200));
    // The clip follows the text, so the text still shows whole. It leaves only the 72-point square
    // at the lower left open, and a pattern drawn after it without restoring the state would be
    // lost nearly everywhere.
    AddDrawnPage(pdf, TextLine("Clipped page") + "0 0 72 72 re W n\n");
    SaveDocument(pdf, path);
}

std::vector<std::string> StampOptions()
{
    return {"--model", std::to_string(kModel), "--dark", "--tracking", kTracking, "--serial", kSerial, "--extra", kExtra};
}

// The document stamped under its content and over it (the latter under the
// test switch, so the assistant makes the very same pattern), shared by the
// suite.
class CoveredDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The directory has to exist first, as Arguments builds its paths from it. The results of
        // both runs are only stored here; each test asserts the exit code of the run it depends
        // on.
        dir_ = std::make_unique<TempDir>();
        WriteCoveredDocument(dir_->file("plain.pdf"));
        std::vector<std::string> stamp{LIMSTAMP};
        for (const std::string& option : StampOptions())
            stamp.push_back(option);
        // Arguments takes its vector by value, so `stamp` still ends with the options and
        // --overlay can be added for the second run.
        underRun_ = RunProgram(Arguments(stamp, "under.pdf"));
        stamp.push_back("--overlay");
        overRun_ = RunProgram(Arguments(stamp, "over.pdf"), {{"KORAL_LIM_TEST", ""}});
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::vector<std::string> Arguments(std::vector<std::string> arguments, const std::string& output)
    {
        arguments.push_back(dir_->file("plain.pdf"));
        arguments.push_back(dir_->file(output));
        return arguments;
    }

    // Static because gtest makes a new fixture object for each test, while the document and both
    // runs are made once for the suite.
    static std::unique_ptr<TempDir> dir_;
    static ProgramResult underRun_;
    static ProgramResult overRun_;
};

std::unique_ptr<TempDir> CoveredDocument::dir_;
ProgramResult CoveredDocument::underRun_;
ProgramResult CoveredDocument::overRun_;

std::string CoverWarning(int page)
{
    // The warning is compared as a whole line, so a change to the program's wording has to be made
    // here too.
    return "limstamp: warning: page " + std::to_string(page) +
           ": an opaque image covers the page and hides the pattern under it; --overlay draws the pattern on top";
}

// Under the content the image hides the pattern, and the warning names just
// the pages it covers, the one pdftopdf made a form among them.
TEST_F(CoveredDocument, UnderTheContentTheWarningNamesThePagesAnImageHides)
{
    ASSERT_EQ(underRun_.exitCode, 0) << underRun_.err;
    // Comparing the full list also fails on a warning for page 1, 4 or 5, none of which has an
    // image.
    EXPECT_EQ(OutputLines(underRun_.err), (std::vector<std::string>{CoverWarning(2), CoverWarning(3)}));
    EXPECT_EQ(RunProgram({"/usr/bin/qpdf", "--check", dir_->file("under.pdf")}).exitCode, 0);

    const CellPair cells = CatalogueCellPair(kModel, 1);
    // Page 1 shows that the pattern is there to be read, so the miss on page 2 comes from the
    // image. Both renderings use the same file name, which works because each is read back before
    // the next is written.
    EXPECT_TRUE(ReadTracking(RenderPdfPage(*dir_, dir_->file("under.pdf"), 1, "under"), {cells}).found);
    EXPECT_FALSE(ReadTracking(RenderPdfPage(*dir_, dir_->file("under.pdf"), 2, "under"), {cells}).found);
}

// Over the content, each page's rendering is its own rendering with the
// assistant's pattern on top, pixel for pixel (the pattern at the top left,
// one pattern pixel on one device pixel, whatever scale or clip the content
// leaves set), and reads back the record at scale 1.
TEST_F(CoveredDocument, OverTheContentEachPageIsThePatternOverItsOwnRendering)
{
    ASSERT_EQ(overRun_.exitCode, 0) << overRun_.err;
    EXPECT_EQ(overRun_.err, "");
    EXPECT_EQ(RunProgram({"/usr/bin/qpdf", "--check", dir_->file("over.pdf")}).exitCode, 0);

    // The width and height are the A4 page at 600 dpi: 595 / 72 x 600 = 4958.3 and 842 / 72 x 600
    // = 7016.7, rounded to 4958 and 7017. The other values repeat StampOptions, with /d=1 for
    // --dark.
    const ProgramResult made = RunProgram({ELIPASSIST, LIMPACK, "/m=" + std::to_string(kModel), "/d=1",
                                           std::string("/s=") + kTracking, std::string("/n=") + kSerial,
                                           std::string("/j=") + kExtra, "/w=4958", "/h=7017", "/o=0",
                                           "/p=" + dir_->file("assistant.lim")},
                                          {{"KORAL_LIM_TEST", ""}});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const PatternImage pattern = ReadPatternFile(dir_->file("assistant.lim"));

    // Starts at 1 and so skips the plain text page; pages 2 to 5 are the ones with an image or
    // with state left set.
    for (std::size_t i = 1; i < PageNames().size(); ++i) {
        SCOPED_TRACE(PageNames()[i]);
        const int number = static_cast<int>(i + 1);
        const PatternImage stamped = RenderPdfPage(*dir_, dir_->file("over.pdf"), number, "over");
        const PatternImage own = RenderPdfPage(*dir_, dir_->file("plain.pdf"), number, "plain");
        // The loop below runs to the stamped page's size and reads both images at the same place,
        // so a difference in size must end the test first.
        ASSERT_EQ(own.widthPx(), stamped.widthPx());
        ASSERT_EQ(own.heightPx(), stamped.heightPx());
        // Mismatches are counted and checked once, since a page has some 35 million pixels and an
        // expectation on each would flood the output.
        long wrong = 0;
        for (std::int32_t y = 0; y < stamped.heightPx(); ++y)
            for (std::int32_t x = 0; x < stamped.widthPx(); ++x) {
                // The bounds are tested before isBlack, so the pattern is never read outside its
                // size. Beyond its edge no dot is expected and the page must equal its own
                // rendering.
                const bool dot = x < pattern.widthPx() && y < pattern.heightPx() && pattern.isBlack(x, y);
                // A pixel should be black if either the pattern or the page's own content is. Both
                // a missing dot and a stray black pixel count as wrong.
                wrong += stamped.isBlack(x, y) != (dot || own.isBlack(x, y)) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0);

        const TrackingRead read = ReadTracking(stamped, {CatalogueCellPair(kModel, 1)});
        // Stops the test if nothing was read, as the fields and the scale below would mean nothing
        // then.
        ASSERT_TRUE(read.found) << read.failure;
        EXPECT_EQ(read.fields.trackingText, kTracking);
        EXPECT_EQ(read.fields.serialNumber, kSerial);
        EXPECT_EQ(read.fields.extraText, kExtra);
        EXPECT_NEAR(read.scaleX, 1.0, 1e-9);
        EXPECT_NEAR(read.scaleY, 1.0, 1e-9);
        EXPECT_NEAR(read.rotationDegrees, 0.0, 1e-9);
    }
}

} // namespace
