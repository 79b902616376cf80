// limstamp: lays the latent-image pattern under every page of a PDF document,
// on its own or as a print filter; see LimStampCommand.h.
#include "tools/limstamp/LimStampCommand.h"
#include "platform/io/PendingFiles.h"

#include <csignal>
#include <iostream>
#include <malloc.h>

namespace {

// Blocks from this size on (page canvases, compressed images, the writer's
// stream buffers) come from the system and go back to it when freed.
// glibc would otherwise raise the limit to the largest block freed so far,
// and a document of many page sizes, whose canvases and images come and go
// in turn, would leave the heap in pieces it cannot give back: 2000 page
// sizes peaked at 222 MB that way, 84 MB with the limit fixed.
constexpr int kSystemBlockBytes = 1 << 20;

} // namespace

int main(int argc, char** argv)
{
    ::mallopt(M_MMAP_THRESHOLD, kSystemBlockBytes);
    // An interrupted run leaves no temporary file behind.
    Tess::Platform::removePendingFilesOnInterrupt();
    // A reader that goes away (limstamp IN - | head -c1) is a failed write,
    // said in one line, not a silent end by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    return RunLimStamp(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
