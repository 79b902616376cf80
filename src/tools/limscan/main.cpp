// limscan: recovers the tracking record from a pattern page. See LimScanCommand.h.
#include "tools/limscan/LimScanCommand.h"
#include "platform/io/PendingFiles.h"

#include <iostream>

int main(int argc, char** argv)
{
    // An interrupted run leaves no temporary file behind.
    Tess::Platform::removePendingFilesOnInterrupt();
    return RunLimScan(argc, argv, std::cout, std::cerr);
}
