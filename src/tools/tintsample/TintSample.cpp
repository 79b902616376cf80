/*
 * Turns a catalogue model, a darkness and a size into a BMP picture of the rendered pattern.
 * RunTintSample checks the arguments, RenderTintSample has the pattern generator write a file into
 * a scratch directory and reads it back as a PatternImage, EncodeBmp copies that image into a
 * bottom-up bitmap, and the finished bytes go to the output in one write. The environment switch
 * must be set before the generator runs, and it stays set in the process afterwards.
 */
#include "tools/tintsample/TintSample.h"

#include "patternformat/DotCellCatalogue.h"
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "common/ByteOrder.h"
#include "plugins/latentimagemarkpack/renderer/PatternCanvas.h"
#include "platform/io/AtomicFile.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/TextConversion.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <random>
#include <string_view>

namespace {

constexpr char kUsage[] = "usage: tintsample MODEL DARK WIDTH HEIGHT OUT.bmp";
constexpr std::size_t kFileHeaderSize = 14;  // BITMAPFILEHEADER

// A fresh directory under the system temporary directory, removed with its
// contents when the object goes, whatever happened in between.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        const std::filesystem::path parent = error ? std::filesystem::path("/tmp") : base;
        // A name nobody holds yet: create_directory makes it or says it exists.
        std::random_device random;
        // create_directory returns false without an error when the directory already exists, so
        // only a taken name leads to another try. A real failure, such as a missing permission,
        // sets the error and ends the loop at once.
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
            const std::filesystem::path candidate = parent / ("tintsample-" + std::string(suffix));
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate.u8string();
                return;
            }
            if (error)
                throw TintSampleError("cannot create a temporary directory: " + error.message());
        }
        throw TintSampleError("cannot create a temporary directory under " + parent.u8string());
    }
    ~ScratchDirectory()
    {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same directory a second time, perhaps while the other object still
    // uses it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A whole decimal argument within [low, high]; nothing for anything else.
std::optional<std::int32_t> ParseArgument(std::string_view text, std::int32_t low, std::int32_t high)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not part of the number, so comparing the end
    // refuses "12x". A leading space or plus sign and a value beyond 32 bits are refused too,
    // while "-5" parses and then fails the lower bound.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

PatternImage RenderTintSample(std::int32_t modelIndex, std::int32_t darkPattern, std::int32_t widthPx,
                              std::int32_t heightPx)
{
    CataloguePair pair;
    // Just the success of the lookup counts; the pair itself is not used further.
    if (!LookupCatalogue(modelIndex, darkPattern, pair))
        throw TintSampleError("model " + std::to_string(modelIndex) + " has no pattern cells");

    // The renderer reads the switch when it collects the tracking record.
    Tess::Platform::setEnvironmentVariable("KORAL_LIM_TEST", "");

    // A directory of our own: no pattern list file lies beside the pattern
    // file, so the cells come from the built-in catalogue.
    ScratchDirectory scratch;
    const std::string patternPath = scratch.file("sample.lim");
    const Tess::WString widePath = Tess::toWide(patternPath);
    GeneratePattern(modelIndex, darkPattern, "", widePath.c_str(), "", "", widthPx, heightPx, 0);

    std::error_code error;
    // The presence of the file decides whether generation worked. A failed status query also gives
    // false and ends in the same message.
    if (!std::filesystem::is_regular_file(patternPath, error))
        throw TintSampleError("the renderer wrote no pattern for model " + std::to_string(modelIndex) + ", " +
                              std::to_string(widthPx) + " x " + std::to_string(heightPx) + " pixels");
    try {
        // The image is complete in memory before scratch goes out of scope and deletes the file it
        // came from.
        return ReadPatternFile(patternPath);
    } catch (const PatternFileError& failure) {
        throw TintSampleError(std::string("the rendered pattern file is unreadable: ") + failure.what());
    }
}

std::string EncodeBmp(const PatternImage& image)
{
    // The canvas block is the packed DIB a BMP file holds after its file
    // header: info header, black and white colour table, bottom-up rows, all white.
    DibBlock dib = CreateCanvas(image.widthPx(), image.heightPx());
    // The file size must fit 32 bits with the 14 header bytes included, so the largest block taken
    // is 4294967295 - 14 = 4294967281 bytes.
    if (dib.empty() || dib.size() > std::numeric_limits<std::uint32_t>::max() - kFileHeaderSize)
        throw TintSampleError("a " + std::to_string(image.widthPx()) + " x " + std::to_string(image.heightPx()) +
                              " picture does not fit a BMP file");

    const std::size_t stride = DibRowStride(image.widthPx(), 1);
    const std::size_t rowBytes = image.rowBytes();
    const std::int32_t tailBits = image.widthPx() % 8;
    // Sets the unused low bits of a row's last byte to white. A width of 100 leaves 4 pixels in
    // the 13th byte, and 0xFF >> 4 = 0x0F covers the other four bits; a width of 96 fills its last
    // byte, so the mask is 0.
    const auto tailWhite = static_cast<std::uint8_t>(tailBits == 0 ? 0 : 0xFFu >> tailBits);
    std::uint8_t* rows = DibPixelBits(dib.data());
    for (std::int32_t y = 0; y < image.heightPx(); ++y) {
        // The top image row goes last: with a height of 3, row 0 lands at stored index 2 and row 2
        // at index 0.
        std::uint8_t* stored = rows + static_cast<std::size_t>(image.heightPx() - 1 - y) * stride;
        // Copies rowBytes, not stride, so the padding behind each row keeps the white of the
        // canvas.
        std::memcpy(stored, image.row(y), rowBytes);
        stored[rowBytes - 1] |= tailWhite;
    }

    std::string file(kFileHeaderSize + dib.size(), '\0');
    auto* header = reinterpret_cast<std::uint8_t*>(file.data());
    header[0] = 'B';
    header[1] = 'M';
    WriteLe32(header + 2, static_cast<std::uint32_t>(file.size()));
    WriteLe32(header + 6, 0);  // two reserved words
    WriteLe32(header + 10, static_cast<std::uint32_t>(kFileHeaderSize + kCanvasHeaderSize));
    std::memcpy(header + kFileHeaderSize, dib.data(), dib.size());
    return file;
}

int RunTintSample(int argc, const char* const* argv, std::ostream& err)
{
    if (argc != 6) {
        err << kUsage << '\n';
        return 2;
    }
    struct Field {
        const char* name;
        std::int32_t low;
        std::int32_t high;
        const char* meaning;
    };
    // The order is that of argv[1] to argv[4] and of values, which the loop below walks with one
    // index.
    static constexpr Field kFields[] = {
        {"MODEL", 0, kCatalogueModels - 1, "a model index 0 to 15"},
        {"DARK", 0, 1, "0 (light) or 1 (dark)"},
        {"WIDTH", 1, std::numeric_limits<std::int32_t>::max(), "a positive number of pixels"},
        {"HEIGHT", 1, std::numeric_limits<std::int32_t>::max(), "a positive number of pixels"},
    };
    std::int32_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<std::int32_t> value = ParseArgument(argv[i + 1], kFields[i].low, kFields[i].high);
        if (!value) {
            err << "tintsample: " << kFields[i].name << " must be " << kFields[i].meaning << ", not '" << argv[i + 1]
                << "'\n"
                << kUsage << '\n';
            return 2;
        }
        values[i] = *value;
    }
    const char* output = argv[5];
    if (*output == '\0') {
        err << "tintsample: OUT.bmp must not be empty\n" << kUsage << '\n';
        return 2;
    }

    try {
        const std::string bmp = EncodeBmp(RenderTintSample(values[0], values[1], values[2], values[3]));
        // Cleared first so that a value left by an earlier call is not reported as the reason for
        // this failure.
        errno = 0;
        if (!Tess::Platform::writeFileAtomically(output, bmp)) {
            // Saved before the stream output below, which may change errno.
            const int reason = errno;
            err << "tintsample: cannot write " << output << ": "
                << (reason != 0 ? Tess::Platform::describeWriteError(reason) : "write failed") << '\n';
            return 1;
        }
    } catch (const TintSampleError& failure) {
        err << "tintsample: " << failure.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "tintsample: out of memory for a " << values[2] << " x " << values[3] << " picture\n";
        return 1;
    }
    return 0;
}
