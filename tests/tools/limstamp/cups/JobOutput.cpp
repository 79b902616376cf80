/*
 * Brings a finished job's output, PDF or raster, into one form, a list of one-bit sheets, and
 * checks the record read back from each. PrintedSheets produces the list that
 * ExpectEverySheetStamped takes, so the checks do not depend on the kind of printer.
 */
#include "JobOutput.h"

#include "CupsRaster.h"
#include "../RenderedPage.h"
#include "support/RunProgram.h"
#include "tools/limscan/cells/CellPair.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The shipped printer descriptions' default model and cells.
constexpr std::int32_t kDefaultModel = 1;
constexpr std::int32_t kLightCells = 0;

int PdfPageCount(const std::string& pdf)
{
    const ProgramResult count = RunProgram({"/usr/bin/qpdf", "--show-npages", pdf});
    EXPECT_EQ(count.exitCode, 0) << pdf << ": " << count.err;
    // std::stoi stops at the newline after qpdf's number. After a failure, 0 keeps the caller from
    // rendering any page.
    return count.exitCode == 0 ? std::stoi(count.out) : 0;
}

} // namespace

std::vector<PatternImage> PrintedSheets(const std::string& output, OutputKind kind, const TempDir& scratch)
{
    std::vector<PatternImage> sheets;
    // Checked before any reader runs, so a job stopped before writing gives an empty list and no
    // failure of its own.
    if (ReadFileBytes(output).empty())
        return sheets;
    if (kind == OutputKind::Raster)
        return ReadRasterPages(output);
    const int pages = PdfPageCount(output);
    for (int page = 1; page <= pages; ++page)
        sheets.push_back(RenderPdfPage(scratch, output, page, "sheet-" + std::to_string(page)));
    return sheets;
}

void ExpectEverySheetStamped(const std::vector<PatternImage>& sheets, std::size_t expectedSheets,
                             const ExpectedRecord& expected)
{
    // Without this count an empty list would pass, since the loop would check nothing.
    EXPECT_EQ(sheets.size(), expectedSheets);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i + 1));
        const TrackingRead read = ReadTracking(sheets[i], {CatalogueCellPair(kDefaultModel, kLightCells)});
        ASSERT_TRUE(read.found) << read.failure;
        EXPECT_EQ(read.fields.userName, expected.userName);
        EXPECT_EQ(read.fields.extraText, expected.title);
        EXPECT_EQ(read.fields.serialNumber, expected.serialNumber);
        EXPECT_EQ(read.fields.trackingText, expected.trackingText);
        // A tolerance of 0.005 is 3 pixels in an inch of 600, so a sheet scaled to fit the paper
        // is told from one printed at full size.
        EXPECT_NEAR(read.scaleX, 1.0, 0.005);
        EXPECT_NEAR(read.scaleY, 1.0, 0.005);
        EXPECT_NEAR(read.rotationDegrees, 0.0, 0.1);
    }
}
