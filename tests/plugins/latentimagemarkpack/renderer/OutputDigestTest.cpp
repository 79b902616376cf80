// Pins the bytes the renderer produces, so that work on its speed cannot
// change a single pixel: synthetic word masks (where glyph shapes play no
// part) and a whole A4 page with a fixed tracking record (the font is the
// Debian fonts-liberation2 face; see the skip below).
#include "patternformat/DotCellCatalogue.h"
#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "plugins/latentimagemarkpack/renderer/CanvasFile.h"
#include "plugins/latentimagemarkpack/renderer/LayoutPattern.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "plugins/latentimagemarkpack/renderer/TrackingRecord.h"
#include "plugins/latentimagemarkpack/renderer/WordMask.h"
#include "platform/text/TextConversion.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <zlib.h>

namespace {

struct Cells {
    CellList background;
    CellList word;
};

Cells CatalogueCells(std::int32_t model, std::int32_t dark)
{
    CataloguePair pair;
    LookupCatalogue(model, dark, pair);
    return {ParseDotCellString(pair.remaining), ParseDotCellString(pair.vanishing)};
}

// A fixed tracking record: every slot filled, as a real one would be.
TrackingRecord FixedRecord()
{
    TrackingRecord record;
    CopyIntoSlot(record, TrackingRecord::kDateTimeOffset, "261213190000", 12);
    CopyIntoSlot(record, TrackingRecord::kSerialOffset, "SN00012345", 10);
    CopyIntoSlot(record, TrackingRecord::kAdapterOffset, "001A2B3C4D5E", 20);
    CopyIntoSlot(record, TrackingRecord::kUserOffset, "printer", 20);
    CopyIntoSlot(record, TrackingRecord::kExtraOffset, "Extra text", 64);
    CopyIntoSlot(record, TrackingRecord::kTrackingOffset, "Tracking text", 32);
    return record;
}

// CRC-32 of the pattern file written from the canvas.
std::uint32_t FileDigest(const DibBlock& canvas)
{
    TempDir dir;
    const Tess::WString path = Tess::toWide(dir.file("page.lim"));
    EXPECT_EQ(WriteCanvasFile(canvas.data(), path.c_str()), 1);
    const std::string bytes = ReadFileBytes(dir.file("page.lim"));
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::uint32_t SyntheticLayoutDigest(std::int32_t width, std::int32_t height, bool maskBlack, Cells cells)
{
    DibBlock canvas = CreateCanvas(width, height);
    DibBlock mask = CreateCanvas(width, height);
    if (maskBlack)
        std::memset(DibPixelBits(mask.data()), 0, mask.size() - kCanvasHeaderSize);
    auto state = std::make_unique<RenderState>();
    state->canvas = canvas.data();
    state->canvasBitCount = 1;
    state->record = FixedRecord();
    AttachMask(*state, std::move(mask));
    EXPECT_EQ(LayoutPattern(*state, CellsForRenderer(cells.background), CellsForRenderer(cells.word)), 1);
    return FileDigest(canvas);
}

} // namespace

TEST(OutputDigestTest, SyntheticMaskLayoutsAreUnchanged)
{
    const struct {
        const char* name;
        std::int32_t width, height;
        bool maskBlack;
        std::int32_t model, dark;
        std::uint32_t digest;
    } cases[] = {
        {"white mask, model 12 dark", 2480, 3508, false, 12, 1, 0x4208A600u},
        {"white mask, model 1 light", 1753, 2480, false, 1, 0, 0x1256ED15u},
        {"black mask, model 4 dark", 2480, 1754, true, 4, 1, 0x6395EF40u},
        {"white mask, odd size", 1001, 777, false, 0, 1, 0x466D98F5u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyntheticLayoutDigest(c.width, c.height, c.maskBlack, CatalogueCells(c.model, c.dark)), c.digest);
    }
}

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
