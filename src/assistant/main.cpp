// elipassist64: runs pattern generation of a plug-in library in a process of
// its own. Usage: elipassist64 PLUGIN [switches]; see the README.
#include "assistant/AssistantRun.h"
#include "platform/io/PendingFiles.h"
#include "platform/system/ConsoleText.h"
#include "platform/system/ProgramArguments.h"

#include <sstream>

int main(int argc, char** argv)
{
    // An interrupted run leaves no temporary pattern file behind.
    Tess::Platform::removePendingFilesOnInterrupt();
    const Tess::Platform::ProgramArguments arguments(argc, argv);
    // The one line naming a failure reaches the reader in the characters it
    // was written in (a console on Windows shows another code page).
    std::ostringstream err;
    const int exitCode = RunAssistant(arguments.count(), arguments.values(), err);
    Tess::Platform::writeStandardError(err.str());
    return exitCode;
}
