// limhost: the driver framework's host as a command. See LimHostCommand.h.
#include "tools/limhost/LimHostCommand.h"
#include "platform/io/PendingFiles.h"
#include "platform/system/ProgramArguments.h"

#include <iostream>

int main(int argc, char** argv)
{
    // An interrupted run leaves no temporary file behind.
    Tess::Platform::removePendingFilesOnInterrupt();
    const Tess::Platform::ProgramArguments arguments(argc, argv);
    return RunLimHost(arguments.count(), arguments.values(), std::cout, std::cerr);
}
