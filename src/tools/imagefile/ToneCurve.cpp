/*
 * Computes the sRGB table on the first call and returns that same table ever after; initialisation
 * of a function's static makes concurrent first callers wait for it.
 */
#include "tools/imagefile/ToneCurve.h"

#include <cmath>

namespace {

Reflectances MakeSrgbReflectances()
{
    Reflectances table{};
    for (int v = 0; v < 256; ++v) {
        const double encoded = v / 255.0;
        const double linear =
            encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        table[static_cast<std::size_t>(v)] = static_cast<float>(linear);
    }
    return table;
}

} // namespace

const Reflectances& SrgbReflectances()
{
    static const Reflectances table = MakeSrgbReflectances();
    return table;
}
