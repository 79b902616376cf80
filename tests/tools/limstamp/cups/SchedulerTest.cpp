// Jobs through a real CUPS scheduler, as a print server runs them: a private
// cupsd on a loopback port, a queue per shipped printer description printing
// to a file: device, lp jobs of the scheduler's user. The tree the scheduler
// runs limstamp from is this build's installed tree, then the Debian
// package's, extracted: the package's own layout and run paths print.
#include "JobOutput.h"
#include "PrintSystemRoot.h"
#include "PrivateScheduler.h"
#include "tools/textpdf/TextPdf.h"

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <cups/ipp.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kPdfPrinter[] = "limstamp-pdf.ppd";
constexpr char kRasterPrinter[] = "limstamp-raster600.ppd";
constexpr char kTitle[] = "report.pdf";  // lp titles a job with its file's name

// The queue's own text options, as an administrator sets them.
const std::vector<std::string> kQueueDefaults = {"-o", "MFPSerialNo-default=SN-QUEUE", "-o",
                                                 "EnhancedLIPTrackingData-default=\"Dept. 7\""};

// Each test gets a root and a scheduler of its own, so queue names such as "pdf" can recur between
// tests, and each runs once per Installation.
class Scheduler : public ::testing::TestWithParam<Installation> {
protected:
    void SetUp() override
    {
        // The order is fixed: the scheduler works in the root and keeps a reference to it, and its
        // constructor makes the home folder that the document is then written to.
        root_ = std::make_unique<PrintSystemRoot>(GetParam());
        scheduler_ = std::make_unique<PrivateScheduler>(*root_);
        WriteTextPdf(Document(kTitle), {A4Page("Scheduler page 1"), A4Page("Scheduler page 2")});
    }

    void TearDown() override
    {
        // The scheduler stops before its folders go.
        scheduler_.reset();
        root_.reset();
    }

    // Documents live where the scheduler's user can read them.
    std::string Document(const std::string& name) const { return root_->file("home/" + name); }

    // What a stamp must say for the usual document on a queue with kQueueDefaults. The quotes
    // around "Dept. 7" there only hold the option value together at its space and are not part of
    // the text.
    ExpectedRecord Record() const { return {scheduler_->userName(), kTitle, "SN-QUEUE", "Dept. 7"}; }

    ::testing::AssertionResult LogHas(int job, const std::string& text) const
    {
        // JobLogShows has already waited its full time when it says no, so the lines listed below
        // are as complete as they will get.
        if (scheduler_->JobLogShows(job, text))
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult missing = ::testing::AssertionFailure();
        missing << "no line of job " << job << " holds \"" << text << "\"; its lines:";
        for (const std::string& line : scheduler_->JobLogLines(job))
            missing << "\n  " << line;
        return missing;
    }

    // Declared before scheduler_, which refers to it: members are destroyed in reverse order, so
    // the scheduler would go first even without TearDown.
    std::unique_ptr<PrintSystemRoot> root_;
    std::unique_ptr<PrivateScheduler> scheduler_;
    TempDir scratch_;
};

TEST_P(Scheduler, AUsersJobOnEachShippedPrinterCarriesThatUserAndTheQueuesTexts)
{
    struct Queue {
        std::string name;
        std::string ppd;
        OutputKind output;
    };
    // Both queues live in one scheduler and print to separate files, out/pdf and out/raster.
    for (const Queue& queue : {Queue{"pdf", kPdfPrinter, OutputKind::Pdf},
                               Queue{"raster", kRasterPrinter, OutputKind::Raster}}) {
        SCOPED_TRACE(queue.name);
        scheduler_->AddQueue(queue.name, queue.ppd, kQueueDefaults);
        const PrivateScheduler::Job job = scheduler_->Print(queue.name, Document(kTitle), {});
        // Fatal, because a refused job has no id or state worth checking; the message shows lp's
        // reason.
        ASSERT_TRUE(job.submitted) << job.lpMessage;
        EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
        // The 2 is the number of pages SetUp wrote.
        ExpectEverySheetStamped(PrintedSheets(scheduler_->output(queue.name), queue.output, scratch_), 2, Record());
    }
}

TEST_P(Scheduler, AnEnforcingQueueStampsAJobAskingForNoPatternAndRefusesRawJobs)
{
    // The enforcing queue differs from the open one in LimEnforce alone, so a difference in the
    // results comes from that option.
    std::vector<std::string> enforcing = kQueueDefaults;
    enforcing.insert(enforcing.end(), {"-o", "LimEnforce=True"});
    scheduler_->AddQueue("enforced", kPdfPrinter, enforcing);
    scheduler_->AddQueue("open", kPdfPrinter, kQueueDefaults);

    const PrivateScheduler::Job off = scheduler_->Print("enforced", Document(kTitle), {"LipOn=Off"});
    ASSERT_TRUE(off.submitted) << off.lpMessage;
    EXPECT_EQ(off.state, IPP_JSTATE_COMPLETED);
    ExpectEverySheetStamped(PrintedSheets(scheduler_->output("enforced"), OutputKind::Pdf, scratch_), 2, Record());
    // The job is stamped against its own request, and the log has to say so, under the job's own
    // number.
    EXPECT_TRUE(LogHas(off.id, "limstamp: job " + std::to_string(off.id) + ": LipOn=Off ignored"));

    const PrivateScheduler::Job raw = scheduler_->Print("enforced", Document(kTitle), {"raw"});
    ASSERT_TRUE(raw.submitted) << raw.lpMessage;
    EXPECT_EQ(raw.state, IPP_JSTATE_STOPPED);
    // Print removed the stamped output of the job before, so bytes found here could only come from
    // the raw job.
    EXPECT_EQ(ReadFileBytes(scheduler_->output("enforced")), "");
    EXPECT_TRUE(LogHas(raw.id, "limstamp: job " + std::to_string(raw.id) + " would print raw, without the pattern"));

    // Without the setting, the same jobs print as they ask.
    const PrivateScheduler::Job openOff = scheduler_->Print("open", Document(kTitle), {"LipOn=Off"});
    // Needs no check of submitted first: a refused job keeps state 0 and fails here too.
    EXPECT_EQ(openOff.state, IPP_JSTATE_COMPLETED);
    const PrivateScheduler::Job openRaw = scheduler_->Print("open", Document(kTitle), {"raw"});
    EXPECT_EQ(openRaw.state, IPP_JSTATE_COMPLETED);
    // A raw job passes the document through byte for byte. Comparing inside EXPECT_TRUE keeps
    // gtest from printing two whole PDFs when they differ.
    EXPECT_TRUE(ReadFileBytes(scheduler_->output("open")) == ReadFileBytes(Document(kTitle)));
}

TEST_P(Scheduler, APictureCoveringThePageCarriesThePatternDrawnOverIt)
{
    // White, opaque and with a black frame near its edges, so the picture leaves no gap for a
    // pattern beneath it to show through.
    const ProgramResult photo = RunProgram({"/usr/bin/convert", "-size", "900x1200", "xc:white", "-fill", "none",
                                            "-stroke", "black", "-strokewidth", "4", "-draw",
                                            "rectangle 20,20 880,1180", Document("photo.png")});
    ASSERT_EQ(photo.exitCode, 0) << photo.err;
    scheduler_->AddQueue("pdf", kPdfPrinter, kQueueDefaults);

    // Without LipOverlay the job still completes: the hidden pattern is a warning in the log, not
    // an error.
    const PrivateScheduler::Job under = scheduler_->Print("pdf", Document("photo.png"), {});
    EXPECT_EQ(under.state, IPP_JSTATE_COMPLETED);
    EXPECT_TRUE(LogHas(under.id, "page 1: an opaque image covers the page and hides the pattern under it"));

    const PrivateScheduler::Job over = scheduler_->Print("pdf", Document("photo.png"), {"LipOverlay=True"});
    EXPECT_EQ(over.state, IPP_JSTATE_COMPLETED);
    // One sheet for the one picture. Record() does not fit, since the job's title is now
    // photo.png.
    ExpectEverySheetStamped(PrintedSheets(scheduler_->output("pdf"), OutputKind::Pdf, scratch_), 1,
                            {scheduler_->userName(), "photo.png", "SN-QUEUE", "Dept. 7"});
}

TEST_P(Scheduler, BadJobsStopWithTheirReasonAndNothingPrinted)
{
    scheduler_->AddQueue("pdf", kPdfPrinter, kQueueDefaults);

    // Taken by lp and the scheduler, which do not judge the value; the job fails only once
    // limstamp reads it.
    const PrivateScheduler::Job badModel = scheduler_->Print("pdf", Document(kTitle), {"LimModel=99"});
    ASSERT_TRUE(badModel.submitted) << badModel.lpMessage;
    EXPECT_EQ(badModel.state, IPP_JSTATE_STOPPED);
    EXPECT_EQ(ReadFileBytes(scheduler_->output("pdf")), "");
    EXPECT_TRUE(LogHas(badModel.id, "limstamp: LimModel=99 is not a model index 0 to 15"));

    // A document no filter converts is refused by the scheduler, as it always was.
    WriteFileBytes(Document("letter.doc"), "not a document any filter reads");
    // The refusal comes while lp submits, before a job exists, so Print finds no request id and
    // returns without waiting.
    const PrivateScheduler::Job unconvertible =
        scheduler_->Print("pdf", Document("letter.doc"), {"document-format=application/msword"});
    EXPECT_FALSE(unconvertible.submitted);
    EXPECT_NE(unconvertible.lpMessage.find("Unsupported document-format"), std::string::npos)
        << unconvertible.lpMessage;
    // Print removes the output file before it calls lp, and with no job run nothing makes it
    // again.
    EXPECT_FALSE(FileExists(scheduler_->output("pdf")));
}

INSTANTIATE_TEST_SUITE_P(Installations, Scheduler, ::testing::Values(Installation::BuildTree, Installation::Package),
                         [](const ::testing::TestParamInfo<Installation>& param) {
                             // gtest takes letters, digits and underscores in these names, which
                             // end the test's full name, as in
                             // "Installations/Scheduler.BadJobsStopWithTheirReasonAndNothingPrinted/Package".
                             return param.param == Installation::BuildTree ? "BuildTree" : "Package";
                         });

} // namespace
