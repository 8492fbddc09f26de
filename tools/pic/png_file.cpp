/*
 * Turns PNG bytes in memory into images and images back into PNG bytes, with libpng doing the
 * coding. Reading runs in two stages: the header gives size and format, then the pixels are
 * decoded into buffers sized from it. Pixels pass in blue, green, red, alpha byte order, which on
 * a little-endian machine is one 32-bit value with blue in the low byte. A failed conversion
 * returns nothing and leaves a message in the error string.
 */
#include "tools/pic/png_file.h"

#include <png.h>

#include <cstring>

namespace korvex::pic {

bool isPng(std::span<const std::uint8_t> file) {
    // The size test comes first because the signature check reads eight bytes.
    return file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0;
}

std::optional<Image> readPng(std::span<const std::uint8_t> file, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) {
        error = png.message;
        return std::nullopt;
    }
    Image image;
    image.width = int(png.width);
    image.height = int(png.height);
    // Checked before the pixel buffers are allocated, so a huge size in the header costs no
    // memory. Returning here skips the finishing read, so the libpng state has to be freed by
    // hand.
    if (png.width > 65535 || png.height > 65535) {
        png_image_free(&png);
        error = "the picture is larger than 65535 x 65535";
        return std::nullopt;
    }
    const bool ok = [&] {
        if (png.format & PNG_FORMAT_FLAG_COLORMAP) {
            image.indexed = true;
            png.format = PNG_FORMAT_BGRA_COLORMAP;
            image.indices.resize(image.size());
            std::vector<std::uint8_t> map(PNG_IMAGE_COLORMAP_SIZE(png));
            if (!png_image_finish_read(&png, nullptr, image.indices.data(), 0, map.data())) {
                return false;
            }
            // The fourth byte of each entry, its alpha, is left out: bytes 33 22 11 FF become
            // 0x112233.
            for (std::size_t i = 0; i < png.colormap_entries && i < 256; ++i) {
                const std::uint8_t* e = map.data() + 4 * i;
                image.palette[i] =
                    std::uint32_t(e[0]) | std::uint32_t(e[1]) << 8 | std::uint32_t(e[2]) << 16;
            }
            return true;
        }
        image.alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        png.format = PNG_FORMAT_BGRA;
        image.colours.resize(image.size());
        if (!png_image_finish_read(&png, nullptr, image.colours.data(), 0, nullptr)) return false;
        // libpng fills in alpha 255 where the file has none; clearing it keeps the top byte zero
        // in images without alpha.
        if (!image.alpha) {
            for (std::uint32_t& c : image.colours)
                c &= 0xFFFFFF;
        }
        return true;
    }();
    if (!ok) {
        error = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<std::vector<std::uint8_t>> writePng(const Image& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    const void* pixels = nullptr;
    std::vector<std::uint8_t> map;  // palette: blue, green, red
    std::vector<std::uint8_t> bgr;  // true colour without alpha
    if (image.indexed) {
        png.format = PNG_FORMAT_BGR_COLORMAP;
        png.colormap_entries = 256;
        for (std::uint32_t entry : image.palette) {
            // Low byte first gives blue, green, red: 0x112233 is stored as 33 22 11.
            for (int i = 0; i < 3; ++i)
                map.push_back(std::uint8_t(entry >> (8 * i)));
        }
        pixels = image.indices.data();
    } else if (image.alpha) {
        png.format = PNG_FORMAT_BGRA;
        pixels = image.colours.data();
    } else {
        png.format = PNG_FORMAT_BGR;
        bgr.reserve(image.size() * 3);
        for (std::uint32_t c : image.colours) {
            for (int i = 0; i < 3; ++i)
                bgr.push_back(std::uint8_t(c >> (8 * i)));
        }
        pixels = bgr.data();
    }
    const void* colourMap = map.empty() ? nullptr : map.data();
    png_alloc_size_t size = 0;
    // This first pass only measures the compressed size; the second fills a buffer of that size
    // and puts the count of bytes written back into size.
    if (!png_image_write_get_memory_size(png, size, 0, pixels, 0, colourMap)) {
        error = png.message;
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels, 0, colourMap)) {
        error = png.message;
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

}  // namespace korvex::pic
