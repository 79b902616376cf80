#include "tools/imagefile/JpegFile.h"

#include "tools/imagefile/GreyCut.h"
#include "tools/imagefile/ImageDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr char kFormat[] = "JPEG";

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decoding function with the message kept.
struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
    char message[JMSG_LENGTH_MAX] = {};
    bool truncated = false;  // a warning that the data ended before the image
};

void ExitWithError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->back, 1);
}

// Warnings (level -1) let the decoder go on; those that say the data ended
// early (the file's end, or a marker met inside the image data) make the
// image a failure, as a missing part would otherwise read as grey. Trace
// messages are dropped.
void NoteMessage(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        errors->truncated = true;
}

// Refuses a sequential image whose data cannot hold its pixels, before its
// grey image is made: each 8 x 8 block of the first component takes at
// least one bit (its DC difference), so a header that claims a large image
// over a small file is damaged. A progressive image codes runs of blocks
// together, so only its coefficients' memory is checked.
void CheckJpegDataFits(const jpeg_decompress_struct& info, std::size_t size)
{
    if (info.progressive_mode) {
        // Its coefficients are held whole, two bytes a pixel and component:
        // refused from the header when they would pass the decoder's limit.
        const std::uint64_t coefficients = std::uint64_t{info.image_width} * info.image_height *
                                           static_cast<std::uint64_t>(info.num_components) * 2;
        if (coefficients > kMaxJpegDecoderBytes)
            FailImage(kFormat, "progressive image of " + ImageSizeText(info.image_width, info.image_height) +
                                   " pixels needs more than " + std::to_string(kMaxJpegDecoderBytes >> 20) +
                                   " MiB to decode");
        return;
    }
    const std::uint64_t blocks =
        (std::uint64_t{info.image_width} + 7) / 8 * ((std::uint64_t{info.image_height} + 7) / 8);
    if (blocks / 8 > size)
        FailImage(kFormat, "truncated data: " + std::to_string(size) + " bytes cannot hold " +
                               ImageSizeText(info.image_width, info.image_height) + " pixels");
}

// The decoder's state and what it decodes into, released however decoding
// ends. Kept in one object whose address libjpeg holds, so that what changes
// after the jump point is in memory when libjpeg jumps back.
struct Decompressor {
    jpeg_decompress_struct info{};
    JpegErrors errors;
    bool created = false;
    GreyImage grey;
    ~Decompressor()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// The resolution the JFIF header states (StatedDpi): its density, in
// pixels per inch (unit 1) or per centimetre (unit 2); unit 0 is an aspect
// ratio only.
double StatedJpegDpi(const jpeg_decompress_struct& info)
{
    if (!info.saw_JFIF_marker)
        return 0;
    const ResolutionUnit unit = info.density_unit == 1   ? ResolutionUnit::Inch
                                : info.density_unit == 2 ? ResolutionUnit::Centimetre
                                                         : ResolutionUnit::None;
    return StatedDpi(info.X_density, info.Y_density, unit);
}

} // namespace

PatternImage ParseJpeg(const std::uint8_t* bytes, std::size_t size, std::uint64_t leastSide, PageDetails* details)
{
    // Everything that outlives a jump back to here is made before the jump
    // point, so no destructor is skipped.
    Decompressor jpeg;

    jpeg.info.err = jpeg_std_error(&jpeg.errors.manager);
    jpeg.errors.manager.error_exit = ExitWithError;
    jpeg.errors.manager.emit_message = NoteMessage;
    if (setjmp(jpeg.errors.back) != 0)
        FailImage(kFormat, jpeg.errors.message);
    jpeg_create_decompress(&jpeg.info);
    jpeg.created = true;
    jpeg.info.mem->max_memory_to_use = static_cast<long>(kMaxJpegDecoderBytes);
    jpeg_mem_src(&jpeg.info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&jpeg.info, TRUE);
    if (jpeg.errors.truncated)
        FailImage(kFormat, "truncated data");

    const std::uint64_t widthPx = jpeg.info.image_width, heightPx = jpeg.info.image_height;
    CheckImagePixels(kFormat, widthPx, heightPx, leastSide);
    CheckJpegDataFits(jpeg.info, size);
    const J_COLOR_SPACE space = jpeg.info.jpeg_color_space;
    if (space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB)
        FailImage(kFormat, space == JCS_CMYK || space == JCS_YCCK ? "CMYK images are not read"
                                                                   : "the image's colour space is not read");
    jpeg.info.out_color_space = JCS_GRAYSCALE;
    jpeg.grey = NewGreyImage(kFormat, widthPx, heightPx);

    jpeg_start_decompress(&jpeg.info);
    while (jpeg.info.output_scanline < jpeg.info.output_height) {
        JSAMPROW rows[] = {jpeg.grey.pixels.data() + std::size_t{jpeg.info.output_scanline} * widthPx};
        if (jpeg_read_scanlines(&jpeg.info, rows, 1) != 1)
            break;
    }
    if (jpeg.errors.truncated)
        FailImage(kFormat, "truncated data");
    jpeg_finish_decompress(&jpeg.info);
    if (details != nullptr)
        details->statedDpi = StatedJpegDpi(jpeg.info);
    return CutGreyPage(kFormat, jpeg.grey, details != nullptr ? &details->coverage : nullptr);
}
