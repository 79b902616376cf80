#include "plugins/latentimagemarkpack/spis/EnDe_Code.h"

#include <algorithm>

namespace {

// The symbol type whose width bounds the symbol size.
using dtype = std::uint8_t;

constexpr const char* kSourcePath = "src\\plugins\\latentimagemarkpack\\spis\\EnDe_Code";

void Check(bool condition, const char* expression)
{
    if (!condition)
        throw CEnDe_CodeAssertion(expression, kSourcePath);
}

} // namespace

CEnDe_CodeAssertion::CEnDe_CodeAssertion(const char* expression, const char* sourcePath)
    : std::logic_error(std::string(expression) + " (" + sourcePath + ")"),
      expression_(expression),
      sourcePath_(sourcePath)
{
}

CEnDe_Code::CEnDe_Code(int symsize, int gfpoly, int fcr, int prim, int nroots, int dataLength,
                       int blockLength)
    : dataLength_(dataLength),
      blockLength_(blockLength),
      symbolSize_(0),
      fieldSize_(0),
      rootCount_(0),
      firstRoot_(0),
      primitive_(0),
      inversePrimitive_(0)
{
    // Step 1: preconditions. The comparisons are unsigned, so negative values fail too.
    Check(static_cast<unsigned int>(symsize) <= 8 * sizeof(dtype), "symsize <= 8*sizeof(dtype)");
    Check(static_cast<unsigned int>(fcr) < static_cast<unsigned int>(1 << symsize),
          "fcr < (unsigned int)(1 << symsize)");
    Check(prim != 0 && static_cast<unsigned int>(prim) < static_cast<unsigned int>(1 << symsize),
          "prim != 0 && prim < (unsigned int)(1 << symsize)");
    Check(static_cast<unsigned int>(nroots) < static_cast<unsigned int>(1 << symsize),
          "nroots < (unsigned int)(1 << symsize)");

    symbolSize_ = symsize;
    fieldSize_ = (1 << symsize) - 1;
    rootCount_ = nroots;
    firstRoot_ = static_cast<std::uint8_t>(fcr);
    primitive_ = static_cast<std::uint8_t>(prim);
    if (dataLength < 0 || dataLength + nroots != blockLength || blockLength > fieldSize_)
        throw std::invalid_argument("CEnDe_Code: need 0 <= data length, data length + roots == block length <= 2^symsize - 1");

    const int nn = fieldSize_;
    const auto size = static_cast<std::size_t>(nn) + 1;

    // Step 2: field tables, by stepping a shift register through the powers of alpha.
    antilog_.assign(size, 0);
    log_.assign(size, 0);
    int sr = 1;
    for (int i = 0; i < nn; ++i) {
        log_[sr] = static_cast<std::uint8_t>(i);
        antilog_[i] = static_cast<std::uint8_t>(sr);
        sr <<= 1;
        if (sr & (1 << symsize))
            sr ^= gfpoly;
        sr &= nn;
    }
    Check(sr == 1, "sr == 1");  // the field polynomial is primitive
    log_[0] = static_cast<std::uint8_t>(nn);
    antilog_[nn] = 0;

    // Step 3: inverse of the primitive element modulo nn.
    int iprim = 1;
    while (iprim % prim != 0)
        iprim += nn;
    inversePrimitive_ = static_cast<std::uint8_t>(iprim / prim);

    // Step 4: generator polynomial, multiplied out root by root as field
    // elements (generator_[i] is the x^i coefficient), then stored as logs.
    generator_.assign(static_cast<std::size_t>(nroots) + 1, 0);
    generator_[0] = 1;
    for (int i = 0, root = fcr * prim; i < nroots; ++i, root += prim) {
        generator_[i + 1] = 1;
        // Multiply by (x + alpha^root).
        for (int j = i; j > 0; --j) {
            if (generator_[j] != 0)
                generator_[j] = static_cast<std::uint8_t>(
                    generator_[j - 1] ^ antilog_[Modnn(log_[generator_[j]] + root)]);
            else
                generator_[j] = generator_[j - 1];
        }
        // generator_[0] is never zero.
        generator_[0] = antilog_[Modnn(log_[generator_[0]] + root)];
    }
    for (std::uint8_t& coefficient : generator_)
        coefficient = log_[coefficient];
}

CEnDe_Code::~CEnDe_Code() = default;

int CEnDe_Code::Modnn(int x) const
{
    while (x >= fieldSize_) {
        x -= fieldSize_;
        x = (x >> symbolSize_) + (x & fieldSize_);
    }
    return x;
}

void CEnDe_Code::Encode(std::uint8_t* codeword) const
{
    // Shift-register division by g(x): parity[0] is the highest-order remainder term.
    const int r = rootCount_;
    const int a0 = fieldSize_;  // log of zero
    std::uint8_t* parity = codeword + dataLength_;
    std::fill_n(parity, r, std::uint8_t{0});
    if (r == 0)
        return;
    for (int i = 0; i < dataLength_; ++i) {
        const int feedback = log_[(codeword[i] ^ parity[0]) & fieldSize_];
        if (feedback != a0) {
            for (int j = 1; j < r; ++j)
                parity[j] = static_cast<std::uint8_t>(parity[j] ^ antilog_[Modnn(feedback + generator_[r - j])]);
        }
        std::copy(parity + 1, parity + r, parity);
        parity[r - 1] = feedback != a0 ? antilog_[Modnn(feedback + generator_[0])] : std::uint8_t{0};
    }
}
