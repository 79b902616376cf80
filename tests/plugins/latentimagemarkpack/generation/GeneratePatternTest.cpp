/*
 * Generates whole pages into temporary folders and compares their bytes with pages rendered
 * directly from known cells. The cells come from a Qvxlim.xml beside the output file if there is
 * one, and otherwise from the catalogue. Comparing bytes works only because the fixture sets the
 * test switch, which makes repeated runs identical. Failed runs must leave no file and a reason in
 * GenerationFailure().
 */
#include "GeneratePatternFixture.h"
#include "patternformat/DotCellCatalogue.h"
#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "plugins/latentimagemarkpack/renderer/GenerationError.h"
#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"
#include "plugins/latentimagemarkpack/renderer/RenderPipeline.h"
#include "platform/text/TextConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

std::vector<std::int32_t> Ints(const CellList& cells)
{
    return {cells.begin(), cells.end()};
}

// A model without a section still counts as a successful lookup with empty cells. A real failure
// is recorded with its reason, and the test goes on with whatever cells it has.
PatternCells Lookup(const std::string& file, std::string_view model, std::int32_t dark)
{
    PatternCells cells;
    std::string problem;
    EXPECT_TRUE(LookupPatternList(Tess::Path(file), model, dark, cells, problem)) << problem;
    return cells;
}

} // namespace

TEST_F(GeneratePatternTest, PatternListReadsTheModelsSectionAndTheDarknessKeys)
{
    WriteFileBytes(dir.file("Qvxlim.xml"), kPatternList);
    const std::string path = dir.file("Qvxlim.xml");

    const PatternCells dark = Lookup(path, "MFP-A04", 1);
    EXPECT_EQ(Ints(dark.remaining), (std::vector<std::int32_t>{12, 12, 5, 0, 6, 0, 5, 1, 6, 1, -1, -1}));
    EXPECT_EQ(Ints(dark.vanishing), (std::vector<std::int32_t>{6, 6, 3, 0, 0, 3, -1, -1}));

    const PatternCells light = Lookup(path, "MFP-A04", 0);
    // The lookup returns the list as written. The terminator is added later, by CellsForRenderer.
    EXPECT_EQ(Ints(light.remaining), (std::vector<std::int32_t>{4, 4, 1, 1, 2, 1}));   // blanks, no terminator
    EXPECT_EQ(Ints(light.vanishing), (std::vector<std::int32_t>{8, 8, 0, 0, -1, -1}));

    const PatternCells other = Lookup(path, "MFP-A03", 1);
    EXPECT_TRUE(other.remaining.empty());
    EXPECT_TRUE(other.vanishing.empty());
}

TEST_F(GeneratePatternTest, PatternListBesideTheOutputReplacesTheCatalogue)
{
    WriteFileBytes(dir.file("Qvxlim.xml"), kPatternList);
    const auto listPath = std::filesystem::u8path(dir.file("Qvxlim.xml"));
    const auto before = std::filesystem::last_write_time(listPath).time_since_epoch().count();

    // Index 12 is "MFP-A04": the file's cells, dark and light.
    const PatternCells dark = Lookup(dir.file("Qvxlim.xml"), "MFP-A04", 1);
    const PatternCells light = Lookup(dir.file("Qvxlim.xml"), "MFP-A04", 0);
    // Expected pages go into a second folder, as they share names with the generated ones.
    TempDir other;
    EXPECT_EQ(Generate(dir.file("dark.lim"), 12, 1), Render(other.file("dark.lim"), dark.remaining, dark.vanishing));
    EXPECT_EQ(Generate(dir.file("light.lim"), 12, 0), Render(other.file("light.lim"), light.remaining, light.vanishing));
    // Shows that the catalogue would give a different page; without this, the matches above would
    // not prove that the file was used.
    EXPECT_NE(Generate(dir.file("dark.lim"), 12, 1), CatalogueRender(other.file("cat.lim"), 12, 1));

    // A model without a section: neither kind of dot, only the solid markers.
    const std::string bare = Generate(dir.file("bare.lim"), 13, 1);
    // Two failed runs would both read as "" and compare equal, so an empty page has to stop the
    // test first.
    ASSERT_FALSE(bare.empty());
    // Empty lists reach the renderer as null pointers.
    EXPECT_EQ(bare, Render(other.file("none.lim"), {}, {}));

    // The pattern list file is only read.
    const auto after = std::filesystem::last_write_time(listPath).time_since_epoch().count();
    EXPECT_EQ(ReadFileBytes(dir.file("Qvxlim.xml")), kPatternList);
    EXPECT_EQ(after, before);  // to the file system's own resolution
}

TEST_F(GeneratePatternTest, WithoutAPatternListTheCatalogueIsUsed)
{
    // This list lies in a folder that receives no output here, so it must have no influence: the
    // search goes by the output's folder.
    WriteFileBytes(dir.file("Qvxlim.xml"), kPatternList);
    TempDir elsewhere;
    TempDir reference;
    // Any value other than 0 means dark, so 2 and -1 must give the same page as 1.
    for (std::int32_t dark : {0, 1, 2, -1}) {
        SCOPED_TRACE(dark);
        EXPECT_EQ(Generate(elsewhere.file("page.lim"), 12, dark),
                  CatalogueRender(reference.file("page.lim"), 12, dark != 0));
    }
}

// Bad values in a well-formed document read as empty cells: the page then
// carries only the solid markers, as for a model without a section.
TEST_F(GeneratePatternTest, BadValuesInAPatternListGiveEmptyCells)
{
    TempDir reference;
    const std::string none = Render(reference.file("none.lim"), {}, {});
    WriteFileBytes(dir.file("Qvxlim.xml"),
                   "<SettingsStore><Section key=\"MFP-A04\"><Setting key=\"DarkPtRemainingDots\">hello</Setting>"
                   "<Setting key=\"DarkPtVanishingDots\">{,},{}}</Setting></Section></SettingsStore>");
    EXPECT_EQ(Generate(dir.file("page.lim"), 12, 1), none);
    // Unreadable cell values are not a failure: the page is written and no reason is set.
    EXPECT_STREQ(GenerationFailure(), "");
}

TEST_F(GeneratePatternTest, RunsWithTheTestSwitchAreIdentical)
{
    // The two runs use different file names, so the bytes must not depend on the name either. The
    // other comparisons in these tests rely on that.
    const std::string first = Generate(dir.file("a.lim"), 5, 1);
    const std::string second = Generate(dir.file("b.lim"), 5, 1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST_F(GeneratePatternTest, LandscapeExchangesWidthAndHeight)
{
    auto le32 = [](const std::string& file, std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, file.data() + offset, 4);
        return value;
    };
    const std::string portrait = Generate(dir.file("portrait.lim"), 1, 0, 4960, 7016, 0);
    const std::string landscape = Generate(dir.file("landscape.lim"), 1, 0, 4960, 7016, 1);
    // One bit per pixel after a 20-byte header. 4960 / 32 is exactly 155 words a row, so the file
    // has 20 + 620 * 7016 = 4349940 bytes. The size is asserted first, so that the reads at
    // offsets 12 and 16 stay inside the data.
    ASSERT_EQ(portrait.size(), 20u + 155u * 4u * 7016u);   // rows padded to 32 pixels
    EXPECT_EQ(le32(portrait, 12), 4960u);
    EXPECT_EQ(le32(portrait, 16), 7016u);
    // Here the row is 7016 pixels wide: 7016 / 32 = 219.25, rounded up to 220 words.
    ASSERT_EQ(landscape.size(), 20u + 220u * 4u * 4960u);
    EXPECT_EQ(le32(landscape, 12), 7016u);
    EXPECT_EQ(le32(landscape, 16), 4960u);
}

TEST_F(GeneratePatternTest, NoFileForBadSizesModelsOrDirectories)
{
    // The "too large" row would need 25000 bytes a row times 200000 rows, or 5000000000 bytes,
    // which is more than 32 bits can count.
    const struct {
        const char* what;
        std::int32_t model, width, height;
        std::string output;
    } cases[] = {
        {"zero width", 1, 0, 1000, dir.file("a.lim")},
        {"negative height", 1, 1000, -5, dir.file("b.lim")},
        {"too large to allocate", 1, 200000, 200000, dir.file("c.lim")},
        {"model outside the catalogue", 16, 1000, 1000, dir.file("d.lim")},
        {"negative model", -1, 1000, 1000, dir.file("e.lim")},
        {"missing directory", 1, 1000, 1000, dir.file("missing/f.lim")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Generate(c.output, c.model, 1, c.width, c.height), "");
        // Generate also returns "" for a file that exists but is empty, so its absence is checked
        // separately.
        EXPECT_FALSE(FileExists(c.output));
        EXPECT_STRNE(GenerationFailure(), "");
    }
    Generate(dir.file("g.lim"), 16, 1);
    EXPECT_STREQ(GenerationFailure(), "model index 16 is outside 0 to 15");
}

// An output path with an unpaired surrogate cannot be converted without
// loss: no file is written, neither under a replaced name nor elsewhere.
TEST_F(GeneratePatternTest, OutputPathThatCannotBeConvertedWritesNothing)
{
    // Built by hand because Generate takes its path as UTF-8, and a lone surrogate would not
    // survive toWide. BeginGeneration therefore has to be called here too.
    Tess::WString path = Tess::toWide(dir.file("page"));
    path += u'\xD800';
    path += u".lim";
    BeginGeneration();
    GeneratePattern(1, 1, "Track 42", path.c_str(), "SN0001", "Extra", kWidth, kHeight, 0);
    // Lists the whole folder, which would also reveal a file written under an altered name.
    EXPECT_TRUE(DirectoryEntries(dir.path()).empty());
    EXPECT_NE(std::string(GenerationFailure()).find("unpaired surrogate"), std::string::npos);
}
