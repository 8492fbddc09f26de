#pragma once
// Screen brightness: the level (0 black, 256 unchanged, 512 white), its
// timed fade, and how it is applied to the screen pixels before a present.
// 8-bit screens take the level through their palette colours instead.
#include <cstddef>
#include <cstdint>

#include "graphics/dither_matrix.h"

namespace korvex {

struct DisplayState;
struct SystemPalette;

// The level of the fade at task time t: its start level before the start,
// its end level after the end, the linear interpolation in between.
std::int32_t brightnessAt(const DisplayState& display, std::int32_t t);

// A new fade from the level reached at `taskTime` to `level` over
// `duration` ms.
void startBrightnessFade(DisplayState& display, std::int32_t level, std::int32_t duration,
                         std::int32_t taskTime);

// The frame step's part: the level at game time `now` becomes the screen
// brightness; a new level, or a palette fade end time that changed since the
// last look, sets paletteChanged.
void brightnessFadeStep(DisplayState& display, const SystemPalette& palette, std::int32_t now);

// Screen pixels in plain memory, rows bottom-up.
struct ScreenPixels {
    std::uint8_t* bits = nullptr;
    std::int32_t width = 0, height = 0;
    std::int32_t bitsPerPixel = 32;  // 16, 24 or 32
    std::size_t stride = 0;          // bytes from one row to the next
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    // The left shifts that lift each channel to the top of its byte of a
    // 0xRRGGBB colour.
    std::int32_t redShift = 0, greenShift = 0, blueShift = 0;

    std::uint8_t* row(std::int32_t y) const {
        return bits + static_cast<std::size_t>(height - 1 - y) * stride;
    }
};

// Applies level L in place. translucencyMode 2: every channel c becomes
// clamp(c + L - 256, 0, 255) (16-bit pixels through a table of all values).
// Other modes dither: with t the matrix threshold of the pixel, L < 256
// blackens the pixels where L <= t, L > 256 whitens those where t <= L - 256.
// Nothing is done at 256.
void applyBrightness(const ScreenPixels& screen, std::int32_t level, std::int32_t translucencyMode,
                     const DitherMatrix& matrix);

// The same results, one channel of one pixel at a time: the rule the table
// paths are checked against.
void applyBrightnessPerPixel(const ScreenPixels& screen, std::int32_t level,
                             std::int32_t translucencyMode, const DitherMatrix& matrix);

}  // namespace korvex
