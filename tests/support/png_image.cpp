/*
 * Turns a PNG file into plain RGB pixels by way of the picture tools' reader, so that tests can
 * compare colours by coordinate.
 */
#include "support/png_image.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/pic/png_file.h"

namespace korvex::testing {

std::optional<platform::RgbImage> readPngFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    std::optional<pic::Image> image = pic::readPng(bytes, error);
    // Images with a palette are refused, so callers must supply files with direct colours.
    if (!image || image->indexed) return std::nullopt;
    platform::RgbImage rgb;
    rgb.width = image->width;
    rgb.height = image->height;
    rgb.pixels.reserve(image->colours.size());
    for (std::uint32_t c : image->colours)
        rgb.pixels.push_back(c & 0xFFFFFF);
    return rgb;
}

}  // namespace korvex::testing
