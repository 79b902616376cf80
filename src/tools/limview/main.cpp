// limview: writes PNG previews of a pattern image file and of its simulated
// photocopy. Usage: limview PAGE.lim OUTDIR; see LimView.h.
#include "tools/limview/LimView.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunLimView(argc, argv, std::cout, std::cerr);
}
