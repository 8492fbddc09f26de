/*
 * Packs each 0x00RRGGBB pixel into red, green and blue bytes and hands the buffer to libpng's
 * simplified writer, whose message becomes the error text on failure.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cstring>

namespace korvex::platform {

bool writePng(const std::filesystem::path& path, const RgbImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "nothing was shown";
        return false;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (std::uint32_t p : image.pixels) {
        rgb.push_back(static_cast<std::uint8_t>(p >> 16));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8));
        rgb.push_back(static_cast<std::uint8_t>(p));
    }
    png_image png;
    // The simplified API expects a zeroed structure with its version set before the call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Row stride 0 means tightly packed rows, here 3 * width bytes each.
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = png.message;
        return false;
    }
    return true;
}

}  // namespace korvex::platform
