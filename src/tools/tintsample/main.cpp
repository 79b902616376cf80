// tintsample: writes one tint-sample picture of the enhanced-mode dialog as a
// BMP file. Usage: tintsample MODEL DARK WIDTH HEIGHT OUT.bmp; see TintSample.h.
#include "tools/tintsample/TintSample.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunTintSample(argc, argv, std::cerr);
}
