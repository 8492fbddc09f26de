/*
 * Keeps a top-down 0x00RRGGBB copy of what a bottom-up picture shows. The copy is first fitted to
 * the picture's size, then the rectangle is clipped, then its pixels are converted one by one. The
 * conversion checks no bounds of its own, so it relies on that order.
 */
#include "platform/presenter.h"

#include <algorithm>

namespace korvex::platform {
namespace {

// A 5-bit channel widened to 8 bits with its top bits repeated, so that 31
// becomes 255.
constexpr std::uint32_t widen5(std::uint32_t c) { return c << 3 | c >> 2; }

std::uint32_t readPixel(const DibPicture& picture, const std::uint8_t* p) {
    switch (picture.bitsPerPixel) {
        case 8: return picture.colours ? (*picture.colours)[*p] & 0xFFFFFF : 0;
        case 16: {
            // The low byte comes first: word 0x7C00 has red 31 and the rest 0, giving 0xFF0000.
            std::uint32_t w = p[0] | p[1] << 8;
            return widen5(w >> 10 & 31) << 16 | widen5(w >> 5 & 31) << 8 | widen5(w & 31);
        }
        case 24:
        case 32: return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
        default: return 0;
    }
}

// Edges are summed in 64 bits so that x + width cannot overflow. With x -10, width 30 and a
// picture 100 wide, the edges become 0 and 20, so 20 columns remain.
PixelRect clipRect(PixelRect rect, std::int32_t width, std::int32_t height) {
    std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    std::int64_t right = std::min<std::int64_t>(std::int64_t{rect.x} + rect.width, width);
    std::int64_t bottom = std::min<std::int64_t>(std::int64_t{rect.y} + rect.height, height);
    if (right <= left || bottom <= top) return {0, 0, 0, 0};
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

void convertDibRect(const DibPicture& picture, PixelRect rect, RgbImage& image) {
    std::size_t bytesPerPixel = static_cast<std::size_t>(picture.bitsPerPixel / 8);
    for (std::int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        // At height 480, output row 0 reads stored row 479.
        const std::uint8_t* row =
            picture.bits + static_cast<std::size_t>(picture.height - 1 - y) * picture.stride;
        std::uint32_t* out = image.pixels.data() +
                             static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        for (std::int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            out[x] = readPixel(picture, row + static_cast<std::size_t>(x) * bytesPerPixel);
        }
    }
}

}  // namespace

PixelRect keepPresented(const DibPicture& picture, PixelRect rect, RgbImage& image) {
    // At an unchanged size the pixels outside the rectangle stay as earlier calls left them.
    if (image.width != picture.width || image.height != picture.height) {
        image.width = picture.width;
        image.height = picture.height;
        image.pixels.assign(
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    }
    rect = clipRect(rect, picture.width, picture.height);
    convertDibRect(picture, rect, image);
    return rect;
}

}  // namespace korvex::platform
