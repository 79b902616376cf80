// What rendering a page costs in memory: the page's bitmap, the word mask of
// the same size and a small constant, whatever the page's shape. Nothing else
// may grow with the page's width or height (a table per column or per row of
// a very wide or very tall page would be many times the page's own bytes).
// Measured with an address-space limit in a child process, so a render that
// wants more fails there and leaves no file.
#include "patternformat/DotCellCatalogue.h"
#include "patternformat/PatternFileFormat.h"
#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "plugins/latentimagemarkpack/renderer/RenderPipeline.h"
#include "platform/text/TextConversion.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The sanitizers map shadow memory of their own, so an address-space limit
// says nothing about the program under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Room for everything a render needs besides the two bitmaps: the font, its
// glyph images, the cell tables, the payload, the file writer (a render takes
// about 10 MiB of it; a table of 4 bytes a column of the wide page below
// would take 256 MiB, one of 4 bytes a row of the tall page 64 MiB).
constexpr std::uint64_t kConstantBytes = std::uint64_t{32} << 20;

// A block this much larger than the budget tells whether the limit holds (the
// heap may have a little room left that the limit does not count again).
constexpr std::uint64_t kProbeExcessBytes = std::uint64_t{16} << 20;

// How the child process ends.
enum ChildExit : int {
    kWritten = 0,          // the whole pattern file is there
    kNotWritten = 1,       // the render failed within the limit
    kLimitNotApplied = 2,  // the system took the limit but does not apply it (an emulator's user mode)
};

// Bytes of address space the process holds now.
std::uint64_t AddressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Runs `body` in a child process whose address space may grow by `budget`
// bytes beyond what it holds at the start; returns the child's ChildExit.
int RunWithinAddressSpace(std::uint64_t budget, const std::function<ChildExit()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t limit = AddressSpaceInUse() + budget;
        const rlimit bounds{limit, limit};
        if (setrlimit(RLIMIT_AS, &bounds) != 0)
            _exit(kLimitNotApplied);
        // Under the limit a block larger than the whole budget cannot come.
        if (void* probe = std::malloc(static_cast<std::size_t>(budget + kProbeExcessBytes))) {
            std::free(probe);
            _exit(kLimitNotApplied);
        }
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::uint64_t FileSize(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

} // namespace

TEST(PageMemoryTest, RenderingNeedsThePageTheMaskAndASmallConstant)
{
    if (kSanitized)
        GTEST_SKIP() << "address-space limits do not hold under the sanitizers";
    const ScopedEnv testSwitch{"KORAL_LIM_TEST", ""};
    CataloguePair pair;
    ASSERT_TRUE(LookupCatalogue(12, 1, pair));
    CellList background = ParseDotCellString(pair.remaining);
    CellList word = ParseDotCellString(pair.vanishing);

    const struct {
        const char* name;
        std::int32_t width, height;
    } cases[] = {
        {"one row of 2^26 pixels", 1 << 26, 1},
        {"32 pixels by 2^24 rows", 32, 1 << 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("page.lim");
        const Tess::WString widePath = Tess::toWide(path);
        const std::uint64_t pageBytes = PatternDataLength(c.width, c.height);
        const int result = RunWithinAddressSpace(2 * pageBytes + kConstantBytes, [&] {
            renderPatternImage("tracking", widePath.c_str(), "SN1", "extra", c.width, c.height, 0,
                               CellsForRenderer(background), CellsForRenderer(word));
            return FileSize(path) == PatternFileHeader::kSize + pageBytes ? kWritten : kNotWritten;
        });
        if (result == kLimitNotApplied)
            GTEST_SKIP() << "this system does not apply address-space limits";
        EXPECT_EQ(result, kWritten) << "the page was not written within " << 2 * pageBytes + kConstantBytes
                                    << " bytes more address space";
    }
}
