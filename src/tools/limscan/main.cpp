// limscan: recovers the tracking record from a pattern page. See LimScanCommand.h.
#include "tools/limscan/LimScanCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunLimScan(argc, argv, std::cout, std::cerr);
}
