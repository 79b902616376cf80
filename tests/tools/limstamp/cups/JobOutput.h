#pragma once

#include "support/TempDir.h"
#include "tools/patternfile/PatternFile.h"

#include <string>
#include <vector>

// What a print job's output holds for the printer: a PDF document (the PDF
// printer) or a CUPS raster stream (the raster printer).
enum class OutputKind { Pdf, Raster };

// The sheets of a job's output as the printer puts them on paper at 600 dpi:
// each PDF page rendered by pdftoppm for a one-bit printer (scratch files
// in `scratch`), each raster page as it is. An empty output has none.
std::vector<PatternImage> PrintedSheets(const std::string& output, OutputKind kind, const TempDir& scratch);

// The record every stamped sheet of one job carries.
struct ExpectedRecord {
    std::string userName;
    std::string title;  // the job's title, the record's extra text
    std::string serialNumber;
    std::string trackingText;
};

// Reads each sheet back with limscan's reader against the printer's model
// (model 1, light cells, the shipped descriptions' default) and checks the
// record, and that the pattern lies on the sheet as printed: scale 1, not
// turned. `sheets` must hold `expectedSheets` sheets.
void ExpectEverySheetStamped(const std::vector<PatternImage>& sheets, std::size_t expectedSheets,
                             const ExpectedRecord& expected);
