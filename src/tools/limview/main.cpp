// limview: writes PNG previews of a pattern image file and of its simulated
// photocopy. Usage: limview PAGE.lim OUTDIR; see LimView.h.
#include "tools/limview/LimView.h"
#include "platform/io/PendingFiles.h"

#include <iostream>

int main(int argc, char** argv)
{
    // An interrupted run leaves no temporary file behind.
    Tess::Platform::removePendingFilesOnInterrupt();
    return RunLimView(argc, argv, std::cout, std::cerr);
}
