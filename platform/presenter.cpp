/*
 * Copies one rectangle of a bottom-up bitmap into a top-down image of 0x00RRGGBB pixels.
 * keepPresented() brings the image to the picture's size, clips the rectangle and then converts
 * it, in that order, because the row loops check no bounds themselves. The pixel depth selects a
 * template instance once per call, so the inner loop holds no depth switch.
 */
#include "platform/presenter.h"

#include <algorithm>
#include <cstring>

namespace korvex::platform {
namespace {

// A 5-bit channel widened to 8 bits with its top bits repeated, so that 31
// becomes 255.
constexpr std::uint32_t widen5(std::uint32_t c) { return c << 3 | c >> 2; }

// One pixel of a picture of `Bits` bits per pixel as 0x00RRGGBB.
template <int Bits>
std::uint32_t readPixel(const std::uint8_t* p, const std::array<std::uint32_t, 256>* colours) {
    if constexpr (Bits == 8) {
        return colours ? (*colours)[*p] & 0xFFFFFF : 0;
    } else if constexpr (Bits == 16) {
        // Little-endian word with red in bits 10-14, green in 5-9 and blue in 0-4. Bytes 0x00 0x7C
        // give 0x7C00, so red is 31, widened to 255, and the result is 0xFF0000.
        std::uint32_t w = p[0] | p[1] << 8;
        return widen5(w >> 10 & 31) << 16 | widen5(w >> 5 & 31) << 8 | widen5(w & 31);
    } else if constexpr (Bits == 24) {
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    } else {
        std::uint32_t v;
        std::memcpy(&v, p, 4);  // blue, green, red, unused: little-endian 0x??RRGGBB
        return v & 0xFFFFFF;
    }
}

// The rows of the rectangle, the depth chosen once for all of them.
template <int Bits>
void convertRows(const DibPicture& picture, PixelRect rect, RgbImage& image) {
    constexpr std::size_t bytes = Bits / 8;
    for (std::int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        // The bottom row is stored first, so the top row y = 0 of a picture 200 high is stored row
        // 199.
        const std::uint8_t* row =
            picture.bits + static_cast<std::size_t>(picture.height - 1 - y) * picture.stride +
            static_cast<std::size_t>(rect.x) * bytes;
        std::uint32_t* out = image.pixels.data() +
                             static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             rect.x;
        for (std::int32_t x = 0; x < rect.width; ++x)
            out[x] = readPixel<Bits>(row + static_cast<std::size_t>(x) * bytes, picture.colours);
    }
}

PixelRect clipRect(PixelRect rect, std::int32_t width, std::int32_t height) {
    // The sums are made in 64 bits, so a rectangle reaching past the 32-bit range cannot overflow.
    // With x = -10 and width 30 the edges become 0 and 20, which leaves a width of 20.
    std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    std::int64_t right = std::min<std::int64_t>(std::int64_t{rect.x} + rect.width, width);
    std::int64_t bottom = std::min<std::int64_t>(std::int64_t{rect.y} + rect.height, height);
    if (right <= left || bottom <= top) return {0, 0, 0, 0};
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

void convertDibRect(const DibPicture& picture, PixelRect rect, RgbImage& image) {
    switch (picture.bitsPerPixel) {
        case 8: convertRows<8>(picture, rect, image); break;
        case 16: convertRows<16>(picture, rect, image); break;
        case 24: convertRows<24>(picture, rect, image); break;
        case 32: convertRows<32>(picture, rect, image); break;
        default:  // no pixels to read: black
            for (std::int32_t y = rect.y; y < rect.y + rect.height; ++y) {
                std::fill_n(
                    image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + rect.x,
                    rect.width, 0u);
            }
    }
}

}  // namespace

PixelRect keepPresented(const DibPicture& picture, PixelRect rect, RgbImage& image) {
    // At an unchanged size the pixels outside the rectangle keep what earlier calls put there, so
    // partial updates add up to a whole picture.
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
