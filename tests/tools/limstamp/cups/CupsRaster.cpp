/*
 * Turns a CUPS raster stream into one-bit images, one for each page. The stream is read strictly
 * forward, a header and then that page's lines, and a problem is recorded as a test failure while
 * the pages gathered so far are still returned.
 */
#include "CupsRaster.h"

#include <cups/raster.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

std::vector<PatternImage> ReadRasterPages(const std::string& path)
{
    std::vector<PatternImage> pages;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        // ADD_FAILURE marks the test failed without leaving the function, which a fatal ASSERT
        // could not do here because a value is returned.
        ADD_FAILURE() << "cannot open " << path;
        return pages;
    }
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
    cups_page_header2_t header;
    while (raster != nullptr && cupsRasterReadHeader2(raster, &header)) {
        if (header.cupsColorSpace != CUPS_CSPACE_K || header.cupsBitsPerColor != 1 || header.cupsWidth == 0 ||
            header.cupsHeight == 0) {
            ADD_FAILURE() << path << ": page " << pages.size() + 1 << " is colour space " << header.cupsColorSpace
                          << ", " << header.cupsBitsPerColor << " bits, not one-bit black";
            break;
        }
        PatternImage page(static_cast<std::int32_t>(header.cupsWidth), static_cast<std::int32_t>(header.cupsHeight));
        // The stream's line may be padded beyond the pixels: 4958 of them need 620 bytes. Whole
        // lines are read to stay in step with the stream, and the copy stops at the shorter
        // length.
        std::vector<unsigned char> line(header.cupsBytesPerLine);
        for (std::int32_t y = 0; y < page.heightPx(); ++y) {
            if (cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine) != header.cupsBytesPerLine) {
                ADD_FAILURE() << path << ": page " << pages.size() + 1 << " ends at line " << y;
                break;
            }
            // A 1 bit is ink; the image keeps 0 for a dot.
            for (std::size_t i = 0; i < page.rowBytes() && i < line.size(); ++i)
                page.row(y)[i] = static_cast<std::uint8_t>(~line[i]);
        }
        pages.push_back(std::move(page));
    }
    cupsRasterClose(raster);
    ::close(fd);
    return pages;
}
