// libFuzzer target for limhost's UI scripts (`limhost ui SCRIPT`): the input
// is a script, one JSON action per line, run by RunLimHost against the
// plug-in library and the companion stand-ins beside this program, with a
// fresh user directory and registry for every input.
//
// Checked beyond the sanitizers: no script makes the run fail; a line that
// cannot be carried out is reported on its own line and the run goes on.

#include "tools/limhost/LimHostCommand.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <iterator>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The host closes the libraries after each run; a reference held here
    // keeps them mapped, so libFuzzer can read their coverage throughout.
    for (const char* library : {LIMPACK, LIMCOMPANIONS}) {
        if (dlopen(library, RTLD_NOW | RTLD_LOCAL) == nullptr) {
            std::fprintf(stderr, "%s\n", dlerror());
            std::abort();
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TempDir directory;
    const std::string script = directory.file("script.jsonl");
    WriteFileBytes(script, std::string(reinterpret_cast<const char*>(data), size));
    const std::string registry = directory.file("registry");
    const char* const argv[] = {"limhost", "--user-path", directory.path().c_str(), "--registry", registry.c_str(),
                                "--config", "helpfile=lim.chm", "--config", "helpid=LIPEnhanced",
                                "ui", script.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    if (RunLimHost(static_cast<int>(std::size(argv)), argv, out, err) != 0) {
        std::fprintf(stderr, "limhost ui failed: %s", err.str().c_str());
        std::abort();
    }
    return 0;
}
