/*
 * Gives libpng reading and writing one error path: the message is copied to the caller's PngError,
 * then control jumps to its setjmp point.
 */
#include "tools/imagefile/PngError.h"

#include <cstdio>

namespace {

void OnPngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    // Copied before the jump, as libpng may have built the text in a stack buffer.
    std::snprintf(error->message, sizeof error->message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

} // namespace

png_structp CreatePngReadStruct(PngError* error)
{
    // Null too when the linked libpng is incompatible with this header version.
    return png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
}

png_structp CreatePngWriteStruct(PngError* error)
{
    return png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
}
