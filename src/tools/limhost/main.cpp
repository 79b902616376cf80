// limhost: the driver framework's host as a command. See LimHostCommand.h.
#include "tools/limhost/LimHostCommand.h"
#include "platform/io/PendingFiles.h"

#include <iostream>

int main(int argc, char** argv)
{
    // An interrupted run leaves no temporary file behind.
    Tess::Platform::removePendingFilesOnInterrupt();
    return RunLimHost(argc, argv, std::cout, std::cerr);
}
