// Pins the bytes the renderer produces, so that work on its speed cannot
// change a single pixel: synthetic word masks, where glyph shapes play no
// part (the whole A4 page, drawn with the Linux font engine, is in
// OutputDigestPosixTest.cpp).
#include "OutputDigest.h"

#include <gtest/gtest.h>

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
