// The whole A4 page pinned as the Linux build draws it: the word's glyphs come
// from FreeType with the Debian fonts-liberation2 face (GDI places a glyph's
// edge pixels its own way).
#include "OutputDigest.h"

#include <gtest/gtest.h>

TEST(OutputDigestTest, WholeA4PageIsUnchanged)
{
    WordFace face;
    if (!MatchWordFace(face) || face.family.find("Liberation Sans") == Tess::String::npos)
        GTEST_SKIP() << "the word face is not Liberation Sans; the pinned page was drawn with it";
    const Cells cells = CatalogueCells(12, 1);
    DibBlock canvas = CreateCanvas(4960, 7016);
    auto state = std::make_unique<RenderState>();
    state->canvas = canvas.data();
    state->canvasBitCount = 1;
    state->record = FixedRecord();
    ASSERT_EQ(BuildWordMask(*state), 1);
    Cells copy = cells;
    ASSERT_EQ(LayoutPattern(*state, CellsForRenderer(copy.background), CellsForRenderer(copy.word)), 1);
    EXPECT_EQ(FileDigest(canvas), 0x68F41137u);
}
