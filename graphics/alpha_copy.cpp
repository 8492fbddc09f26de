// alphacopy: a copy with opacity, by the kinds of the two frames.
#include <algorithm>
#include <array>

#include "graphics/effect_area.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"

namespace korvex {
namespace {

// Depth alone does not decide: a 32-bit frame whose two palette fields differ is treated as having
// no alpha, and alphaCopy then takes another path for it.
bool hasAlphaChannel(const Frame& f) {
    return f.bitsPerPixel == 32 && f.paletteCount == f.paletteFirst;
}

// A picture with alpha over a 16-, 24- or 32-bit destination.
void blendByAlpha(Frame& destination, const FramePlace& to, const FramePlace& from, EffectSize size,
                  std::int32_t opacity) {
    for (std::int64_t j = 0; j < size.h; ++j) {
        for (std::int64_t i = 0; i < size.w; ++i) {
            std::uint32_t s = load32(rowOf(from, i, j));
            // The top byte is the alpha; at 0 the pixel leaves the destination untouched.
            if (s <= 0xFFFFFF) continue;
            std::int64_t x = to.x + i, y = to.y + j;
            std::uint32_t alpha = s >> 24;
            // Not only a shortcut: the blend below divides by 256, so alpha 255 would fall short
            // of the source. A channel of 200 over 0 would give 200 * 255 >> 8 = 199.
            if (opacity == 256 && alpha == 255) {
                storeColourAt(destination, x, y, s);
                continue;
            }
            // Opacity scales the pixel's own alpha: 128 at opacity 128 gives 64. The result never
            // exceeds 255.
            auto a = static_cast<std::int32_t>(opacity == 256 ? alpha : (alpha * opacity) >> 8);
            std::uint32_t d = colourAt(destination, x, y), out = 0;
            for (int pos = 0; pos <= 16; pos += 8) {
                // Signed, because cs - cd may be negative. With cd 100, cs 50 and a 128 the step
                // is -6400 >> 8 = -25, giving 75. Since a stays below 256 the result lies between
                // cd and cs and cannot spill into the next channel.
                auto cd = static_cast<std::int32_t>(channel(d, pos));
                auto cs = static_cast<std::int32_t>(channel(s, pos));
                out |= static_cast<std::uint32_t>(cd + ((cs - cd) * a >> 8)) << pos;  // floor
            }
            storeColourAt(destination, x, y, out);
        }
    }
}

// Equal depths of 24 or 32 bits: every pixel but the source's green.
void copyWithoutGreen(const FramePlace& to, const Frame& source, const FramePlace& from,
                      EffectSize size) {
    // The source's pixel size serves for both frames, so their depths must be equal. Opacity has
    // no part here: even at 0 the pixels are copied whole.
    std::int32_t bytes = source.bytesPerPixel();
    std::uint32_t green = source.primaryPixels[4];
    for (std::int64_t j = 0; j < size.h; ++j) {
        for (std::int64_t i = 0; i < size.w; ++i) {
            const std::uint8_t* s = rowOf(from, i, j);
            // A 24-bit pixel is put together from its three bytes, as a 32-bit load would read one
            // byte beyond it. At 32 bits the top byte takes part in the comparison with green too.
            std::uint32_t p = bytes == 4 ? load32(s) : s[0] | s[1] << 8 | s[2] << 16;
            if (p != green) std::copy(s, s + bytes, rowOf(to, i, j));
        }
    }
}

// 16 bits: every pixel but the source's green, its channels' upper five bits
// scaled by the opacity rounded down to a multiple of 8.
void copyWithBrightness(Frame& destination, const FramePlace& to, const Frame& source,
                        const FramePlace& from, EffectSize size, std::int32_t opacity) {
    // One entry for each five-bit level, so no pixel needs a multiplication. Opacity 100 counts as
    // 96, and level 31 becomes (31 * 96 >> 8) << 3 = 88. Below opacity 8 every entry is 0.
    std::array<std::uint32_t, 32> scaled;
    for (std::uint32_t k = 0; k < 32; ++k)
        scaled[k] = ((k * static_cast<std::uint32_t>(opacity & ~7)) >> 8) << 3;
    for (std::int64_t j = 0; j < size.h; ++j) {
        for (std::int64_t i = 0; i < size.w; ++i) {
            std::uint32_t p = load16(rowOf(from, i, j));
            if (p == source.primaryPixels[4]) continue;
            // Moves the channels to their places in a 24-bit colour, using the source's own masks.
            // The destination's pixel is never read: a lower opacity darkens the copy instead of
            // letting the background through.
            std::uint32_t c = ((p & source.blueMask) << source.blueShift) +
                              ((p & source.greenMask) << source.greenShift) +
                              ((p & source.redMask) << source.redShift);
            std::uint32_t out = 0;
            for (int pos = 0; pos <= 16; pos += 8)
                out |= scaled[channel(c, pos) >> 3] << pos;
            store16(rowOf(to, i, j), destination.colourToPixel(out));
        }
    }
}

}  // namespace

// Chooses the copy by the two frames' kinds. The alpha test has to come first, or a 32-bit picture
// with alpha would be copied whole onto a 32-bit destination. With an 8-bit destination such a
// picture draws nothing.
void alphaCopy(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
               const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
               std::int32_t h, std::int32_t opacity) {
    // Beyond 0..256 the blends would carry from one channel into the next.
    opacity = std::clamp(opacity, 0, 256);
    std::array<FramePlace, 2> places{{{&destination, dx, dy}, {&source, sx, sy}}};
    runEffect(graphics, destination, places, {w, h}, [&](EffectSize size) {
        // Read inside the callback, so places and size are those in force when runEffect calls it.
        const FramePlace &to = places[0], &from = places[1];
        std::int32_t depth = destination.bitsPerPixel;
        if (hasAlphaChannel(source)) {
            if (depth != 8) blendByAlpha(destination, to, from, size, opacity);
        } else if (depth == source.bitsPerPixel && (depth == 24 || depth == 32)) {
            copyWithoutGreen(to, source, from, size);
        } else if (depth == 16 && source.bitsPerPixel == 16) {
            copyWithBrightness(destination, to, source, from, size, opacity);
        } else {
            // Opacity 256 shifted into the alpha byte wraps to 0: a plain store.
            std::uint32_t alpha = static_cast<std::uint32_t>(opacity) << 24;
            // What is left are 8-bit pairs and unequal depths, such as 24 onto 16. Each pixel goes
            // through a colour value with the opacity in its top byte: 128 adds 0x80000000.
            for (std::int64_t j = 0; j < size.h; ++j) {
                for (std::int64_t i = 0; i < size.w; ++i) {
                    drawColourAt(graphics, destination, to.x + i, to.y + j,
                                 colourAt(source, from.x + i, from.y + j) + alpha);
                }
            }
        }
    });
}

}  // namespace korvex
