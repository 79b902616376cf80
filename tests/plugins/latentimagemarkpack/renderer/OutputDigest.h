/*
 * Reduces a rendered page to one 32-bit number that a test can compare with a pinned value. The
 * inputs are catalogue cells and constant record texts, so neither clock nor machine enters the
 * result. SyntheticLayoutDigest lays them out over a mask of one colour, then FileDigest writes
 * the canvas to a temporary file and checksums the bytes read back. The checks inside are EXPECT,
 * so after a failed step the digest is still computed and compared.
 */
#pragma once

// What the tests pinning the renderer's bytes share: catalogue cells, a fixed
// tracking record and the digest of the pattern file a canvas gives.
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


struct Cells {
    CellList background;
    CellList word;
};

inline Cells CatalogueCells(std::int32_t model, std::int32_t dark)
{
    CataloguePair pair;
    LookupCatalogue(model, dark, pair);
    return {ParseDotCellString(pair.remaining), ParseDotCellString(pair.vanishing)};
}

// A fixed tracking record: every slot filled, as a real one would be.
inline TrackingRecord FixedRecord()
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
inline std::uint32_t FileDigest(const DibBlock& canvas)
{
    TempDir dir;
    const Tess::WString path = Tess::toWide(dir.file("page.lim"));
    EXPECT_EQ(WriteCanvasFile(canvas.data(), path.c_str()), 1);
    const std::string bytes = ReadFileBytes(dir.file("page.lim"));
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

inline std::uint32_t SyntheticLayoutDigest(std::int32_t width, std::int32_t height, bool maskBlack, Cells cells)
{
    DibBlock canvas = CreateCanvas(width, height);
    DibBlock mask = CreateCanvas(width, height);
    // A new canvas is white, so only the black mask needs work: zero bits are colour index 0. The
    // length leaves out header and colour table, which must survive.
    if (maskBlack)
        std::memset(DibPixelBits(mask.data()), 0, mask.size() - kCanvasHeaderSize);
    auto state = std::make_unique<RenderState>();
    // The state gets only a pointer here; `canvas` keeps the block, which FileDigest reads after
    // the layout.
    state->canvas = canvas.data();
    state->canvasBitCount = 1;
    state->record = FixedRecord();
    AttachMask(*state, std::move(mask));
    EXPECT_EQ(LayoutPattern(*state, CellsForRenderer(cells.background), CellsForRenderer(cells.word)), 1);
    return FileDigest(canvas);
}

