// limstamp: lays the latent-image pattern under every page of a PDF document,
// on its own or as a print filter; see LimStampCommand.h.
#include "tools/limstamp/LimStampCommand.h"
#include "platform/io/PendingFiles.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    // An interrupted run leaves no temporary file behind.
    Tess::Platform::removePendingFilesOnInterrupt();
    // A reader that goes away (limstamp IN - | head -c1) is a failed write,
    // said in one line, not a silent end by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return RunLimStamp(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
