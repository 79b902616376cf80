// Writes the seed corpus of page_image_fuzz: one small image of each input
// format and colour type, as the page reader's tests use them.
//
//   page_image_seeds DIRECTORY

#include "tools/imagefile/PageImageSamples.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_image_seeds DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    int written = 0;
    for (const PageImageSamples::Sample& sample : PageImageSamples::AllSamples()) {
        std::string name;
        for (char c : sample.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        const std::string path = directory + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("%d seeds in %s\n", written, directory.c_str());
    return 0;
}
