// Jobs through CUPS's own filter chain without a scheduler: cupsfilter with
// every filter of a shipped printer description (-e), over a private
// ServerBin holding CUPS's filters and the installed limstamp, for the
// layouts pdftopdf gives a page (N-up, landscape, fit to page) and the
// document kinds that reach it (PDF, images). Each sheet of the output is
// read back as the printer would print it.
#include "JobOutput.h"
#include "PrintSystemRoot.h"
#include "tools/textpdf/TextPdf.h"

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Printer {
    std::string ppd;
    OutputKind output;
};

const std::vector<Printer>& ShippedPrinters()
{
    static const std::vector<Printer> printers = {
        {"limstamp-pdf.ppd", OutputKind::Pdf},
        {"limstamp-raster600.ppd", OutputKind::Raster},
    };
    return printers;
}

class FilterChain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { root_ = std::make_unique<PrintSystemRoot>(Installation::BuildTree); }
    static void TearDownTestSuite() { root_.reset(); }

    void SetUp() override
    {
        WriteTextPdf(dir_.file("a4.pdf"), {A4Page("Chain page 1"), A4Page("Chain page 2")});
        WriteTextPdf(dir_.file("letter.pdf"), {LetterPage("Chain letter page")});
        WriteTextPdf(dir_.file("four.pdf"), {A4Page("One"), A4Page("Two"), A4Page("Three"), A4Page("Four")});
        const ProgramResult image =
            RunProgram({"/usr/bin/convert", "-size", "600x400", "xc:white", "-fill", "black", "-draw",
                        "rectangle 40,40 560,360", dir_.file("picture.png")});
        ASSERT_EQ(image.exitCode, 0) << image.err;
        // A light picture: white with a thin black frame, printed as large
        // as the page allows.
        const ProgramResult photo = RunProgram({"/usr/bin/convert", "-size", "900x1200", "xc:white", "-fill", "none",
                                                "-stroke", "black", "-strokewidth", "4", "-draw",
                                                "rectangle 20,20 880,1180", dir_.file("photo.png")});
        ASSERT_EQ(photo.exitCode, 0) << photo.err;
    }

    // Runs the chain for one job of user "alice", titled "Chain job";
    // returns cupsfilter's result with the output in DIR/out.
    ProgramResult Chain(const Printer& printer, const std::string& document, const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments = {"/usr/sbin/cupsfilter", "-c", root_->filterConfiguration(), "-p",
                                              root_->ppd(printer.ppd), "-e", "-m", "printer/chain", "-U", "alice",
                                              "-t", "Chain job", "-o", "MFPSerialNo=SN-CHAIN",
                                              "-o", "EnhancedLIPTrackingData=\"Dept. 7\""};
        for (const std::string& option : options) {
            arguments.push_back("-o");
            arguments.push_back(option);
        }
        arguments.push_back(dir_.file(document));
        ProgramResult run = RunProgram(arguments);
        WriteFileBytes(dir_.file("out"), run.out);
        return run;
    }

    static std::unique_ptr<PrintSystemRoot> root_;
    TempDir dir_;
};

std::unique_ptr<PrintSystemRoot> FilterChain::root_;

TEST_F(FilterChain, EveryLayoutOfEveryPrinterCarriesTheJobsRecordAsPrinted)
{
    struct Case {
        std::string name;
        std::string document;
        std::vector<std::string> options;
        std::size_t sheets;
    };
    const std::vector<Case> cases = {
        {"A4 text", "a4.pdf", {}, 2},
        {"Letter text", "letter.pdf", {"media=Letter"}, 1},
        {"landscape", "a4.pdf", {"landscape"}, 2},
        {"two pages a sheet", "four.pdf", {"number-up=2"}, 2},
        {"fit to page", "letter.pdf", {"fit-to-page"}, 1},
        {"PNG image at 150 pixels an inch", "picture.png", {"ppi=150"}, 1},
    };
    const ExpectedRecord expected{"alice", "Chain job", "SN-CHAIN", "Dept. 7"};
    for (const Printer& printer : ShippedPrinters()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(printer.ppd + ", " + c.name);
            const ProgramResult run = Chain(printer, c.document, c.options);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(run.err.find("INFO: limstamp: job "), std::string::npos) << run.err;
            ExpectEverySheetStamped(PrintedSheets(dir_.file("out"), printer.output, dir_), c.sheets, expected);
        }
    }
}

TEST_F(FilterChain, APictureAsLargeAsThePageIsWarnedOfUnderAndCarriesThePatternOver)
{
    const ExpectedRecord expected{"alice", "Chain job", "SN-CHAIN", "Dept. 7"};
    for (const Printer& printer : ShippedPrinters()) {
        SCOPED_TRACE(printer.ppd);
        const ProgramResult under = Chain(printer, "photo.png", {});
        ASSERT_EQ(under.exitCode, 0) << under.err;
        EXPECT_NE(under.err.find("WARNING: limstamp: job 1: page 1: an opaque image covers the page and hides the "
                                 "pattern under it; LipOverlay=True draws the pattern on top"),
                  std::string::npos)
            << under.err;

        const ProgramResult over = Chain(printer, "photo.png", {"LipOverlay=True"});
        ASSERT_EQ(over.exitCode, 0) << over.err;
        EXPECT_EQ(over.err.find("WARNING: limstamp"), std::string::npos) << over.err;
        ExpectEverySheetStamped(PrintedSheets(dir_.file("out"), printer.output, dir_), 1, expected);
    }
}

TEST_F(FilterChain, EachShippedDescriptionPassesCupstestppd)
{
    for (const Printer& printer : ShippedPrinters()) {
        SCOPED_TRACE(printer.ppd);
        // The filters the description names are looked for in the private ServerBin.
        const ProgramResult check = RunProgram({"/usr/bin/cupstestppd", root_->ppd(printer.ppd)},
                                               {{"CUPS_SERVERBIN", root_->file("serverbin")}});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
}

TEST_F(FilterChain, AnInvalidModelStopsTheJobWithNothingWritten)
{
    for (const Printer& printer : ShippedPrinters()) {
        SCOPED_TRACE(printer.ppd);
        const ProgramResult run = Chain(printer, "a4.pdf", {"LimModel=99"});
        EXPECT_NE(run.exitCode, 0);
        // The raster printer's renderer starts its stream before it has a page.
        EXPECT_TRUE(PrintedSheets(dir_.file("out"), printer.output, dir_).empty());
        EXPECT_NE(run.err.find("ERROR: limstamp: LimModel=99 is not a model index"), std::string::npos) << run.err;
    }
}

} // namespace
