// elipassist64: runs pattern generation of a plug-in library in a process of
// its own. Usage: elipassist64 PLUGIN [switches]; see the README.
#include "assistant/AssistantRun.h"
#include "platform/io/PendingFiles.h"
#include "platform/system/ProgramArguments.h"

#include <iostream>

int main(int argc, char** argv)
{
    // An interrupted run leaves no temporary pattern file behind.
    Tess::Platform::removePendingFilesOnInterrupt();
    const Tess::Platform::ProgramArguments arguments(argc, argv);
    return RunAssistant(arguments.count(), arguments.values(), std::cerr);
}
