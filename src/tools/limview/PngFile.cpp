#include "tools/limview/PngFile.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Encodes rows of `stride` bytes into an open file. Returns null on success,
// else the libpng message in `state`. Holds only trivially destructible
// objects, as libpng's error path leaves it by longjmp.
const char* EncodePng(std::FILE* file, std::uint32_t widthPx, std::uint32_t heightPx, int bitDepth,
                      const std::uint8_t* rows, std::size_t stride, PngErrorState* state)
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
    png_init_io(png, file);
    png_set_IHDR(png, info, widthPx, heightPx, bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 600 dots per inch for the full-size page; harmless on an overview.
    if (bitDepth == 1)
        png_set_pHYs(png, info, 23622, 23622, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < heightPx; ++y)
        png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return nullptr;
}

void WritePngAtomically(const std::string& path, std::int32_t widthPx, std::int32_t heightPx, int bitDepth,
                        const std::uint8_t* rows, std::size_t stride)
{
    const auto fail = [&path](const std::string& reason) {
        throw std::runtime_error("cannot write " + path + ": " + reason);
    };

    // The temporary file sits beside the target so that the rename stays on one file system.
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = directory + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        fail(std::strerror(errno));
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(std::strerror(error));
    }

    PngErrorState state{};
    const char* encodeError = EncodePng(file, static_cast<std::uint32_t>(widthPx),
                                        static_cast<std::uint32_t>(heightPx), bitDepth, rows, stride, &state);
    std::string reason;
    if (encodeError != nullptr)
        reason = encodeError;
    if (reason.empty() && std::ferror(file))
        reason = std::strerror(errno);
    if (reason.empty() && ::fchmod(fd, 0644) != 0)
        reason = std::strerror(errno);
    if (std::fclose(file) != 0 && reason.empty())
        reason = std::strerror(errno);
    if (reason.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
        reason = std::strerror(errno);
    if (!reason.empty()) {
        ::unlink(temporary.c_str());
        fail(reason);
    }
}

} // namespace

void WriteMonoPng(const std::string& path, const PatternImage& image)
{
    WritePngAtomically(path, image.widthPx(), image.heightPx(), 1, image.bits().data(), image.rowBytes());
}

void WriteGreyPng(const std::string& path, const GreyImage& image)
{
    WritePngAtomically(path, image.widthPx, image.heightPx, 8, image.pixels.data(),
                       static_cast<std::size_t>(image.widthPx));
}
