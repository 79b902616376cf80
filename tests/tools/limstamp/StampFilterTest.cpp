// limstamp called exactly as the print system calls a filter: job number,
// user, title, copies, the options string, the document on standard input
// (or named as a sixth argument), the result on standard output.
#include "ImagePages.h"
#include "RenderedPage.h"
#include "tools/textpdf/TextPdf.h"

#include "support/RunProgram.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "tools/limstamp/LimStampCommand.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <streambuf>
#include <unistd.h>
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

// kPrinterDescription with one more yes-or-no option, `keyword`, its default
// `choice`.
std::string PrinterDescriptionWith(const std::string& keyword, const std::string& choice)
{
    return std::string(kPrinterDescription) + "*OpenUI *" + keyword + "/" + keyword + ": Boolean\n*Default" + keyword +
           ": " + choice + "\n*" + keyword + " True/Yes: \"\"\n*" + keyword + " False/No: \"\"\n*CloseUI: *" +
           keyword + "\n";
}

// `text` with its first `from` made `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

constexpr char kStampedInfo[] = "INFO: limstamp: job 42: stamped 1 page with 1 pattern image";

class StampFilter : public ::testing::Test {
protected:
    void SetUp() override { WriteTextPdf(dir_.file("job.pdf"), {A4Page("Filter job page")}); }

    // Runs the filter as the print system does; the document (`input` in the
    // test's directory) on standard input.
    ProgramResult Filter(const std::string& options, const std::map<std::string, std::string>& environment = {},
                         const std::string& input = "job.pdf")
    {
        return RunProgram({LIMSTAMP, "42", "alice", "Quarterly report", "1", options}, environment,
                          dir_.file(input));
    }

    // Writes a printer description into the test's directory; its path.
    std::string Printer(const std::string& name, const std::string& description)
    {
        WriteFileBytes(dir_.file(name), description);
        return dir_.file(name);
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

// A job that is itself a stamped document (printed to a file and printed
// again) carries the new job's record alone, and the job's line says so.
TEST_F(StampFilter, AStampedDocumentPrintedAgainCarriesTheNewJobsRecord)
{
    const ProgramResult first = Filter("LipOn=On EnhancedLIPTrackingData=first LimModel=3");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    WriteFileBytes(dir_.file("stamped.pdf"), first.out);

    const ProgramResult again = Filter("LipOn=On EnhancedLIPTrackingData=again LimModel=3", {}, "stamped.pdf");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err,
              "INFO: limstamp: job 42: stamped 1 page with 1 pattern image, replacing 1 earlier pattern image\n");
    const TrackingRead read = ReadOutput(again, CatalogueCellPair(3, 0));
    ASSERT_TRUE(read.found) << read.failure;
    EXPECT_EQ(read.fields.trackingText, "again");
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

// A page a white image covers: under the content the pattern is hidden and
// the job's log says so; LipOverlay=True, from the job or as the printer's
// default, draws it on top, where it reads back.
TEST_F(StampFilter, LipOverlayDrawsThePatternOverAnImageThatCoversThePage)
{
    {
        QPDF pdf;
        pdf.emptyPDF();
        AddDrawnPage(pdf, FullPageImage("/Im"), {{"/Im", GreyImage(pdf)}});
        SaveDocument(pdf, dir_.file("photo.pdf"));
    }
    const std::string overlaid = Printer("overlay.ppd", PrinterDescriptionWith("LipOverlay", "True"));
    const std::string hidden = "WARNING: limstamp: job 42: page 1: an opaque image covers the page and hides the "
                               "pattern under it; LipOverlay=True draws the pattern on top";
    struct Case {
        std::string options;
        std::string printer;  // the printer description, or none
        bool over;
    };
    const std::vector<Case> cases = {
        {"LipOn=On LimModel=5", "", false},
        {"LipOn=On LimModel=5 LipOverlay=True", "", true},
        {"", overlaid, true},
        {"LipOverlay=False", overlaid, false},  // the job's own choice before the printer's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("options \"" + c.options + "\"" + (c.printer.empty() ? "" : " on the overlaying printer"));
        std::map<std::string, std::string> environment;
        if (!c.printer.empty())
            environment["PPD"] = c.printer;
        const ProgramResult run = Filter(c.options, environment, "photo.pdf");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines =
            c.over ? std::vector<std::string>{kStampedInfo} : std::vector<std::string>{hidden, kStampedInfo};
        EXPECT_EQ(OutputLines(run.err), lines);
        const TrackingRead read = ReadOutput(run, CatalogueCellPair(5, 0));
        EXPECT_EQ(read.found, c.over) << read.failure;
        if (read.found) {
            EXPECT_EQ(read.fields.userName, "alice");
        }
    }
}

// LimEnforce is the queue's, read from its printer description alone: there
// "True" stamps every job whatever its LipOn, and says the job's "Off" was
// ignored; a job's own LimEnforce changes nothing.
TEST_F(StampFilter, OnlyThePrintersDescriptionMakesThePatternCompulsory)
{
    const std::string enforcing = PrinterDescriptionWith("LimEnforce", "True");
    const std::string enforcingPrinter = Printer("enforcing.ppd", enforcing);
    const std::string offByDefault =
        Printer("enforcing-off.ppd", Replaced(enforcing, "*DefaultLipOn: On", "*DefaultLipOn: Off"));
    const std::string relaxed = Printer("relaxed.ppd", PrinterDescriptionWith("LimEnforce", "False"));
    const std::string plain = Printer("plain.ppd", kPrinterDescription);
    const std::string ignored =
        "WARNING: limstamp: job 42: LipOn=Off ignored: this queue prints every job with the pattern (LimEnforce=True)";
    const std::string original = ReadFileBytes(dir_.file("job.pdf"));
    struct Case {
        std::string options;
        std::string printer;
        std::vector<std::string> lines;  // none: the document passes through unchanged
    };
    const std::vector<Case> cases = {
        {"LipOn=Off", enforcingPrinter, {ignored, kStampedInfo}},
        {"LipOn=Off LimEnforce=False", enforcingPrinter, {ignored, kStampedInfo}},
        {"", offByDefault, {ignored, kStampedInfo}},
        {"LipOn=On", enforcingPrinter, {kStampedInfo}},
        {"LipOn=Off LimEnforce=True", relaxed, {}},
        {"LipOn=Off LimEnforce=True", plain, {}},
        {"LipOn=Off LimEnforce=True", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("options \"" + c.options + "\", printer " + (c.printer.empty() ? "none" : c.printer));
        std::map<std::string, std::string> environment{{"CONTENT_TYPE", "application/vnd.cups-pdf"}};
        if (!c.printer.empty())
            environment["PPD"] = c.printer;
        const ProgramResult run = Filter(c.options, environment);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(OutputLines(run.err), c.lines);
        if (c.lines.empty()) {
            EXPECT_TRUE(run.out == original) << run.out.size() << " bytes out, " << original.size() << " in";
        } else {
            const TrackingRead read = ReadOutput(run, CatalogueCellPair(5, 0));
            ASSERT_TRUE(read.found) << read.failure;
            EXPECT_EQ(read.fields.userName, "alice");
        }
    }
}

// Every filter of a job writes its messages into the one pipe the print
// system reads line by line, so each line must go out in one write: a line
// written in pieces can have another filter's line land inside it.
TEST_F(StampFilter, EachMessageLineGoesOutInOneWrite)
{
    struct Writes : std::streambuf {
        std::vector<std::string> pieces;
        int_type overflow(int_type c) override
        {
            if (!traits_type::eq_int_type(c, traits_type::eof()))
                pieces.emplace_back(1, traits_type::to_char_type(c));
            return traits_type::not_eof(c);
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override
        {
            pieces.emplace_back(s, static_cast<size_t>(n));
            return n;
        }
    } writes;
    std::ostream err(&writes);
    const ScopedEnv printer("PPD", Printer("enforcing.ppd", PrinterDescriptionWith("LimEnforce", "True")));
    const ScopedEnv type("CONTENT_TYPE", std::string("application/vnd.cups-pdf"));

    // The stamped document goes to standard output: here, a file.
    const int document = ::open(dir_.file("stamped.pdf").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(document, 0);
    const int savedOutput = ::dup(1);
    ::dup2(document, 1);
    const int status = RunLimStamp({"42", "alice", "Quarterly report", "1", "LipOn=Off", dir_.file("job.pdf")}, err);
    ::fflush(stdout);
    ::dup2(savedOutput, 1);
    ::close(savedOutput);
    ::close(document);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(writes.pieces,
              (std::vector<std::string>{"WARNING: limstamp: job 42: LipOn=Off ignored: this queue prints every job with "
                                        "the pattern (LimEnforce=True)\n",
                                        std::string(kStampedInfo) + "\n"}));
}

// A job sent raw, or of a type the print system does not know (which it
// routes to the printer as raw bytes), is printed as it is, byte for byte,
// whatever its options; a queue that makes the pattern compulsory refuses it.
TEST_F(StampFilter, RawJobsPassUnchangedOrAreRefusedWhereThePatternIsCompulsory)
{
    // A job in the printer's own language, a zero byte in it.
    constexpr char kPrinterLanguage[] = "\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E\0\x01\xff\x1b%-12345X";
    WriteFileBytes(dir_.file("job.prn"), std::string(kPrinterLanguage, sizeof kPrinterLanguage - 1));
    const std::string enforcing = Printer("enforcing.ppd", PrinterDescriptionWith("LimEnforce", "True"));
    const std::string relaxed = Printer("relaxed.ppd", PrinterDescriptionWith("LimEnforce", "False"));
    const std::string plain = Printer("plain.ppd", kPrinterDescription);
    const std::pair<std::string, std::string> raw{"CONTENT_TYPE", "application/vnd.cups-raw"};
    const std::pair<std::string, std::string> unknownType{"FINAL_CONTENT_TYPE", "application/octet-stream"};
    struct Case {
        std::string input;
        std::string options;
        std::string printer;
        std::pair<std::string, std::string> route;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"job.pdf", "LipOn=On", "", raw, false},
        {"job.pdf", "", plain, raw, false},  // the printer's default is on
        {"job.prn", "LipOn=On", relaxed, raw, false},
        {"job.prn", "LipOn=On", plain, unknownType, false},
        {"job.pdf", "LipOn=On", enforcing, raw, true},
        {"job.prn", "LipOn=Off", enforcing, raw, true},
        {"job.prn", "LipOn=On", enforcing, unknownType, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " with \"" + c.options + "\", printer " + (c.printer.empty() ? "none" : c.printer) +
                     ", " + c.route.first + "=" + c.route.second);
        std::map<std::string, std::string> environment{c.route};
        if (!c.printer.empty())
            environment["PPD"] = c.printer;
        const ProgramResult run = Filter(c.options, environment, c.input);
        if (c.refused) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            const std::vector<std::string> lines = OutputLines(run.err);
            ASSERT_EQ(lines.size(), 1u) << run.err;
            EXPECT_EQ(lines[0].rfind("ERROR: limstamp: job 42 would print raw, without the pattern; ", 0), 0u) << lines[0];
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
            const std::string original = ReadFileBytes(dir_.file(c.input));
            EXPECT_TRUE(run.out == original) << run.out.size() << " bytes out, " << original.size() << " in";
        }
    }
}

// A printer description that is named but cannot be read or parsed fails the
// job, whatever its options: printed without it, a queue that makes the
// pattern compulsory would print unprotected. Without one the defaults hold.
TEST_F(StampFilter, APrinterDescriptionThatCannotBeReadFailsTheJob)
{
    std::filesystem::create_directory(dir_.file("folder.ppd"));
    const std::string stray =
        Printer("stray.ppd", Replaced(kPrinterDescription, "*DefaultLipOn: On\n", "*DefaultLipOn: On\nnot a keyword\n"));
    const std::string notOne = Printer("text.ppd", "Quarterly report\n");
    const struct {
        std::string printer, why;
    } cases[] = {
        {dir_.file("missing.ppd"), "No such file or directory"},
        {dir_.file("folder.ppd"), "Missing PPD-Adobe-4.x header"},
        {stray, "Missing asterisk in column 1 on line 16"},
        {notOne, "Missing asterisk in column 1 on line 1"},
    };
    for (const auto& c : cases) {
        for (const char* options : {"LipOn=On", "LipOn=Off", ""}) {
            SCOPED_TRACE(c.printer + std::string(" with \"") + options + "\"");
            const ProgramResult run = Filter(options, {{"PPD", c.printer}});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.out.empty()) << run.out.size() << " bytes on standard output";
            const std::vector<std::string> lines = OutputLines(run.err);
            ASSERT_EQ(lines.size(), 1u) << run.err;
            const std::string start = "ERROR: limstamp: printer description " + c.printer + ": ";
            EXPECT_EQ(lines[0], start + c.why);
        }
    }
    // An empty PPD is no printer description: the documented defaults.
    const ProgramResult run = Filter("LipOn=On", {{"PPD", ""}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, std::string(kStampedInfo) + "\n");
}

} // namespace
