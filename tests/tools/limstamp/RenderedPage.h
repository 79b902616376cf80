#pragma once

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "tools/imagefile/PageImage.h"
#include "tools/patternfile/PatternFile.h"

#include <gtest/gtest.h>

#include <string>

// Page `number` (1-based) of a PDF document as pdftoppm renders it for a
// 600-dpi one-bit printer: the page as shown (its crop box), written to
// DIR/STEM.pbm and read back.
inline PatternImage RenderPdfPage(const TempDir& dir, const std::string& pdf, int number, const std::string& stem)
{
    const std::string page = std::to_string(number);
    const ProgramResult rendered = RunProgram({"/usr/bin/pdftoppm", "-r", "600", "-mono", "-cropbox", "-singlefile",
                                               "-f", page, "-l", page, pdf, dir.file(stem)});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    return ReadPageImage(dir.file(stem + ".pbm"));
}
