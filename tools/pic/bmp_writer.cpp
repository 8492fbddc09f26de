/*
 * Builds a complete BMP file in memory: headers, a palette for 8-bit pictures, then the pixel
 * rows. Sizes are worked out first because the header states them ahead of the data. Multi-byte
 * fields are written low byte first.
 */
#include "tools/pic/bmp_writer.h"

namespace korvex::pic {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> encodeBmp(const Image& image, int bitsPerPixel) {
    // Rounds a row up to whole bytes, then to a multiple of four: 3 pixels of 24 bits take 9 bytes
    // and are stored in 12.
    const std::uint32_t stride =
        ((std::uint32_t(image.width) * std::uint32_t(bitsPerPixel) + 7) / 8 + 3) & ~3u;
    const std::uint32_t paletteBytes = bitsPerPixel == 8 ? 1024 : 0;
    const std::uint32_t offset = 54 + paletteBytes;
    const std::uint32_t pixelBytes = stride * std::uint32_t(image.height);

    std::vector<std::uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixelBytes);  // file size
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);  // the information header
    put32(out, std::uint32_t(image.width));
    put32(out, std::uint32_t(image.height));
    put16(out, 1);  // planes
    put16(out, std::uint32_t(bitsPerPixel));
    put32(out, 0);  // uncompressed
    put32(out, pixelBytes);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, bitsPerPixel == 8 ? 256 : 0);
    put32(out, 0);
    if (bitsPerPixel == 8) {
        // The pixel offset assumes 1024 palette bytes, so the palette must hold exactly 256
        // entries.
        for (std::uint32_t entry : image.palette)
            put32(out, entry);
    }
    const std::size_t width = std::size_t(image.width);
    for (int stored = 0; stored < image.height; ++stored) {
        // Rows are stored bottom-up, so the first one written is the picture's last.
        const std::size_t row = std::size_t(image.height - 1 - stored) * width;
        const std::size_t start = out.size();
        for (std::size_t x = 0; x < width; ++x) {
            if (bitsPerPixel == 8) {
                out.push_back(image.indices[row + x]);
                continue;
            }
            const std::uint32_t c = image.colours[row + x];
            out.push_back(std::uint8_t(c));
            out.push_back(std::uint8_t(c >> 8));
            out.push_back(std::uint8_t(c >> 16));
            // A picture without alpha is written as fully opaque.
            if (bitsPerPixel == 32) out.push_back(image.alpha ? std::uint8_t(c >> 24) : 255);
        }
        out.resize(start + stride, 0);
    }
    return out;
}

}  // namespace korvex::pic
