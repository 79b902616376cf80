// limstamp called exactly as the print system calls a filter: job number,
// user, title, copies, the options string, the document on standard input
// (or named as a sixth argument), the result on standard output.
#include "RenderedPage.h"
#include "tools/textpdf/TextPdf.h"

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The printer description of a printer whose pattern is on by default, for
// model 5.
constexpr char kPrinterDescription[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LIMTEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Latent image test printer"
*ShortNickName: "Latent image test printer"
*NickName: "Latent image test printer"
*PSVersion: "(3010.000) 0"
*cupsPreFilter: "application/pdf 0 limstamp"
*OpenUI *LipOn/Latent image pattern: PickOne
*DefaultLipOn: On
*LipOn On/On: ""
*LipOn Off/Off: ""
*CloseUI: *LipOn
*OpenUI *EnhancedLIPDensity/Pattern density: PickOne
*DefaultEnhancedLIPDensity: Thin
*EnhancedLIPDensity Thin/Light: ""
*EnhancedLIPDensity Thick/Dark: ""
*CloseUI: *EnhancedLIPDensity
*OpenUI *LimModel/Printer model: PickOne
*DefaultLimModel: 5
*LimModel 5/MFP-A11: ""
*LimModel 12/MFP-A04: ""
*CloseUI: *LimModel
)PPD";

class StampFilter : public ::testing::Test {
protected:
    void SetUp() override { WriteTextPdf(dir_.file("job.pdf"), {A4Page("Filter job page")}); }

    // Runs the filter as the print system does; the document on standard input.
    ProgramResult Filter(const std::string& options, const std::map<std::string, std::string>& environment = {})
    {
        return RunProgram({LIMSTAMP, "42", "alice", "Quarterly report", "1", options}, environment,
                          dir_.file("job.pdf"));
    }

    // Page 1 of the filter's output, rendered at 600 dpi and read back.
    TrackingRead ReadOutput(const ProgramResult& run, const CellPair& cells)
    {
        WriteFileBytes(dir_.file("out.pdf"), run.out);
        const ProgramResult check = RunProgram({"/usr/bin/qpdf", "--check", dir_.file("out.pdf")});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        return ReadTracking(RenderPdfPage(dir_, dir_.file("out.pdf"), 1, "out"), {cells});
    }

    TempDir dir_;
};

TEST_F(StampFilter, LipOnStampsWithTheJobsUserAndTitle)
{
    const ProgramResult run =
        Filter("LipOn=On EnhancedLIPDensity=Thick EnhancedLIPTrackingData=dept-7 MFPSerialNo=SN123 LimModel=3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "INFO: limstamp: job 42: stamped 1 page with 1 pattern image\n");
    const TrackingRead read = ReadOutput(run, CatalogueCellPair(3, 1));
    ASSERT_TRUE(read.found) << read.failure;
    EXPECT_EQ(read.fields.userName, "alice");
    EXPECT_EQ(read.fields.extraText, "Quarterly report");
    EXPECT_EQ(read.fields.trackingText, "dept-7");
    EXPECT_EQ(read.fields.serialNumber, "SN123");
}

TEST_F(StampFilter, OptionsTheJobLeavesOutComeFromThePrinter)
{
    WriteFileBytes(dir_.file("printer.ppd"), kPrinterDescription);
    const ProgramResult run = Filter("", {{"PPD", dir_.file("printer.ppd")}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The printer's defaults: on, light cells ("Thin"), model 5.
    const TrackingRead read = ReadOutput(run, CatalogueCellPair(5, 0));
    ASSERT_TRUE(read.found) << read.failure;
    EXPECT_EQ(read.fields.userName, "alice");
}

TEST_F(StampFilter, AnythingButLipOnPassesTheDocumentThroughUnchanged)
{
    const std::string original = ReadFileBytes(dir_.file("job.pdf"));
    WriteFileBytes(dir_.file("printer.ppd"), kPrinterDescription);
    struct Case {
        std::string options;
        std::map<std::string, std::string> environment;
    };
    const std::vector<Case> cases = {
        {"LipOn=Off", {}},
        {"LipOn=on", {}},
        {"", {}},  // no option and no printer description
        {"LipOn=Off LimModel=99", {}},  // nothing is stamped, so the model is not looked at
        {"LipOn=Off", {{"PPD", dir_.file("printer.ppd")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("options \"" + c.options + "\"");
        const ProgramResult run = Filter(c.options, c.environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.out == original) << run.out.size() << " bytes out, " << original.size() << " in";
    }
    // The document named as the sixth argument instead of standard input.
    const ProgramResult named =
        RunProgram({LIMSTAMP, "43", "bob", "Named file", "1", "LipOn=Off", dir_.file("job.pdf")});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_TRUE(named.out == original);
}

TEST_F(StampFilter, AFailedJobSaysErrorAndWritesNothing)
{
    WriteFileBytes(dir_.file("letter.txt"), "Dear printer,\nthis is not a PDF document.\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"44", "alice", "t", "1", "LipOn=On LimModel=99"}, dir_.file("job.pdf"), "LimModel=99 is not a model index"},
        {{"45", "alice", "t", "1", "LipOn=On"}, dir_.file("letter.txt"), "standard input is not a readable PDF"},
        {{"46", "alice", "t", "1", "LipOn=On", dir_.file("missing.pdf")}, "", "missing.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments{LIMSTAMP};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult run = RunProgram(arguments, {}, c.input);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("ERROR: limstamp: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(OutputLines(run.err).size(), 1u) << run.err;
    }
}

} // namespace
