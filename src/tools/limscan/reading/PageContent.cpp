#include "tools/limscan/reading/PageContent.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

using Word = std::uint64_t;
constexpr int kWordBits = 64;

// A plane of one bit a pixel, 1 where marked, packed into 64-bit words with
// the leftmost pixel of each word in its top bit, rows top to bottom.
struct BitPlane {
    std::int32_t height = 0;
    std::size_t words = 0;   // per row
    std::vector<Word> bits;

    BitPlane(std::int32_t widthPx, std::int32_t heightPx)
        : height(heightPx), words((static_cast<std::size_t>(widthPx) + kWordBits - 1) / kWordBits),
          bits(words * static_cast<std::size_t>(heightPx), 0)
    {
    }
    Word* row(std::int32_t y) { return bits.data() + static_cast<std::size_t>(y) * words; }
    const Word* row(std::int32_t y) const { return bits.data() + static_cast<std::size_t>(y) * words; }
};

// The image's black pixels, marked. Pixels past the width are white, as the
// image's own padding bits are.
BitPlane BlackPixels(const PatternImage& image)
{
    BitPlane black(image.widthPx(), image.heightPx());
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        const std::uint8_t* from = image.row(y);
        Word* to = black.row(y);
        for (std::size_t b = 0; b < image.rowBytes(); ++b)
            to[b / 8] |= static_cast<Word>(static_cast<std::uint8_t>(~from[b])) << (8 * (7 - b % 8));
    }
    return black;
}

// The row with every pixel taken from `s` pixels to its right (s > 0) or to
// its left (s < 0); pixels beyond the row are unmarked.
void Shifted(const Word* row, std::size_t words, int s, Word* out)
{
    for (std::size_t i = 0; i < words; ++i) {
        if (s == 0) {
            out[i] = row[i];
        } else if (s > 0) {
            out[i] = (row[i] << s) | (i + 1 < words ? row[i + 1] >> (kWordBits - s) : 0);
        } else {
            out[i] = (row[i] >> -s) | (i > 0 ? row[i - 1] << (kWordBits + s) : 0);
        }
    }
}

// Each row's pixels whose `count` neighbours from `first` pixels away on are
// all marked (`all`) or any marked: OR or AND of the row shifted by first,
// first + 1, ..., first + count - 1 (|shift| < 64).
void CombineAlongRows(BitPlane& plane, int first, int count, bool all)
{
    std::vector<Word> shifted(plane.words), combined(plane.words);
    for (std::int32_t y = 0; y < plane.height; ++y) {
        Word* row = plane.row(y);
        std::fill(combined.begin(), combined.end(), all ? ~Word{0} : Word{0});
        for (int s = first; s < first + count; ++s) {
            Shifted(row, plane.words, s, shifted.data());
            for (std::size_t i = 0; i < plane.words; ++i)
                combined[i] = all ? combined[i] & shifted[i] : combined[i] | shifted[i];
        }
        std::copy(combined.begin(), combined.end(), row);
    }
}

// The same down the columns: row y combines rows y + first .. y + first +
// count - 1, rows beyond the plane unmarked.
void CombineAlongColumns(BitPlane& plane, int first, int count, bool all)
{
    BitPlane combined(0, plane.height);
    combined.words = plane.words;
    combined.bits.assign(plane.bits.size(), all ? ~Word{0} : Word{0});
    for (std::int32_t y = 0; y < plane.height; ++y) {
        Word* out = combined.row(y);
        for (int s = first; s < first + count; ++s) {
            const std::int32_t from = y + s;
            if (from < 0 || from >= plane.height) {
                if (all)
                    std::fill(out, out + plane.words, Word{0});
                continue;
            }
            const Word* in = plane.row(from);
            for (std::size_t i = 0; i < plane.words; ++i)
                out[i] = all ? out[i] & in[i] : out[i] | in[i];
        }
    }
    plane.bits = std::move(combined.bits);
}

bool AnyMarked(const BitPlane& plane)
{
    return std::any_of(plane.bits.begin(), plane.bits.end(), [](Word w) { return w != 0; });
}

} // namespace

PatternImage WithoutContent(const PatternImage& image, std::int32_t corePx, TonerCoverage* coverage)
{
    // The top-left corners of all-black corePx squares.
    BitPlane content = BlackPixels(image);
    CombineAlongRows(content, 0, corePx, true);
    CombineAlongColumns(content, 0, corePx, true);
    if (!AnyMarked(content))
        return image;
    // Grown over each square and the margin around it: a pixel is content
    // where a corner lies from corePx - 1 + margin before it to margin after.
    const int reach = corePx - 1 + kContentMarginPx;
    CombineAlongRows(content, -reach, reach + 1 + kContentMarginPx, false);
    CombineAlongColumns(content, -reach, reach + 1 + kContentMarginPx, false);
    PatternImage cleared = image;
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        std::uint8_t* to = cleared.row(y);
        const Word* marked = content.row(y);
        for (std::size_t b = 0; b < image.rowBytes(); ++b)
            to[b] = static_cast<std::uint8_t>(to[b] | (marked[b / 8] >> (8 * (7 - b % 8))));
        if (coverage == nullptr)
            continue;
        std::uint8_t* shares = coverage->shares.data() + static_cast<std::size_t>(y) * coverage->widthPx;
        for (std::size_t w = 0; w < content.words; ++w)
            for (Word bits = marked[w]; bits != 0; bits &= bits - 1) {
                const std::size_t x = w * kWordBits + (kWordBits - 1 - static_cast<std::size_t>(__builtin_clzll(bits)));
                if (x < static_cast<std::size_t>(image.widthPx()))
                    shares[x] = 0;
            }
    }
    return cleared;
}
