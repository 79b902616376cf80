#pragma once

#include <array>
#include <cstdint>

// What an 8-bit sample of a scan or a photo says about the paper: the share
// of light it reflects. Scanners and phones deliver their samples with the
// sRGB tone curve (IEC 61966-2-1), so that equal steps of the sample look
// like equal steps of lightness; the reader needs the light itself, as a
// dot's coverage of a pixel shows in the light it takes away. Sample 0 is
// reflectance 0, 255 is 1.
using Reflectances = std::array<float, 256>;

// The reflectance of each 8-bit sample under the sRGB curve: linear with
// slope 1/12.92 up to 0.04045 of full scale, then ((v + 0.055) / 1.055)^2.4.
const Reflectances& SrgbReflectances();
