#include "tools/limview/PngFile.h"

#include "platform/io/AtomicFile.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace {

// Bytes gathered before each write of a PNG.
constexpr std::size_t kOutputBufferBytes = 64 * 1024;

// libpng reports errors through this, then jumps back to the setjmp in EncodePng.
struct PngErrorState {
    char message[200];
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Where libpng's output goes: a buffer in front of the file, so that the many
// small pieces libpng hands over (chunk headers, checksums) leave in large
// writes. Plain data only, shared with the callbacks; the buffer's memory is
// owned by the caller of EncodePng.
struct PngOutput {
    Tess::Platform::AtomicFileWriter* file;
    std::uint8_t* buffer;
    std::size_t capacity;
    std::size_t used;
};

// Writes out what is buffered; on failure raises the system's reason
// through libpng.
void FlushPngOutput(png_structp png)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (output->used > 0 && !output->file->write(output->buffer, output->used))
        png_error(png, std::strerror(errno));
    output->used = 0;
}

void WritePngBytes(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (count > output->capacity - output->used)
        FlushPngOutput(png);
    if (count >= output->capacity) {
        if (!output->file->write(bytes, count))
            png_error(png, std::strerror(errno));
        return;
    }
    std::memcpy(output->buffer + output->used, bytes, count);
    output->used += count;
}

// Encodes rows of `stride` bytes into `output`, its buffer flushed at the
// end. Returns null on success, else the libpng message in `state`. Holds
// only trivially destructible objects, as libpng's error path leaves it by
// longjmp.
const char* EncodePng(PngOutput* output, std::uint32_t widthPx, std::uint32_t heightPx, int bitDepth,
                      int colourType, const std::uint8_t* rows, std::size_t stride, PngErrorState* state)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, OnPngError, OnPngWarning);
    if (png == nullptr)
        return "cannot set up the PNG encoder";
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return "cannot set up the PNG encoder";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return state->message;
    }
    png_set_write_fn(png, output, WritePngBytes, FlushPngOutput);
    png_set_IHDR(png, info, widthPx, heightPx, bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 600 dots per inch for the full-size page; harmless on an overview.
    if (bitDepth == 1)
        png_set_pHYs(png, info, 23622, 23622, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < heightPx; ++y)
        png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    FlushPngOutput(png);
    png_destroy_write_struct(&png, &info);
    return nullptr;
}

void WritePngAtomically(const std::string& path, std::int32_t widthPx, std::int32_t heightPx, int bitDepth,
                        int colourType, const std::uint8_t* rows, std::size_t stride)
{
    const auto fail = [&path](const std::string& reason) {
        throw std::runtime_error("cannot write " + path + ": " + reason);
    };

    // Not synced before the rename: a preview can be made again from its page.
    Tess::Platform::AtomicFileWriter file;
    if (!file.open(path.c_str(), Tess::Platform::kAtomicFileMode, Tess::Platform::AtomicFileWriter::Sync::NoWait))
        fail(std::strerror(errno));

    std::vector<std::uint8_t> buffer(kOutputBufferBytes);
    PngOutput output{&file, buffer.data(), buffer.size(), 0};
    PngErrorState state{};
    const char* encodeError = EncodePng(&output, static_cast<std::uint32_t>(widthPx),
                                        static_cast<std::uint32_t>(heightPx), bitDepth, colourType, rows, stride,
                                        &state);
    if (encodeError != nullptr)
        fail(encodeError);  // the writer removes the temporary file
    if (!file.commit())
        fail(std::strerror(errno));
}

} // namespace

void WriteMonoPng(const std::string& path, const PatternImage& image)
{
    WritePngAtomically(path, image.widthPx(), image.heightPx(), 1, PNG_COLOR_TYPE_GRAY, image.bits().data(),
                       image.rowBytes());
}

void WriteGreyPng(const std::string& path, const GreyImage& image)
{
    WritePngAtomically(path, image.widthPx, image.heightPx, 8, PNG_COLOR_TYPE_GRAY, image.pixels.data(),
                       static_cast<std::size_t>(image.widthPx));
}

void WriteColourPng(const std::string& path, const ColourImage& image)
{
    WritePngAtomically(path, image.widthPx, image.heightPx, 8, PNG_COLOR_TYPE_RGB, image.pixels.data(),
                       3 * static_cast<std::size_t>(image.widthPx));
}
