/*
 * Works out the screen's brightness level over time and applies a level to true-colour pixels in
 * place. Level 256 leaves the picture as it is, lower levels darken it and higher ones brighten
 * it. A fade lives in DisplayState as two times and two levels; brightnessFadeStep turns it into
 * the current level and raises paletteChanged when that level moves. The pixel functions take the
 * level as an argument and either shift the channels arithmetically, in mode 2, or dither whole
 * pixels to black or white. The per-pixel variant computes the same results without tables, so a
 * change to one rule must be made in both.
 */
#include "display/brightness.h"

#include <algorithm>
#include <array>
#include <vector>

#include "display/display_state.h"
#include "graphics/system_palette.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

using LevelTable = std::array<std::uint8_t, 256>;

// Entry i holds i + level - 256, clamped to a byte: level 200 maps 100 to 44 and 30 to 0, level
// 312 maps 220 to 255. The sum is 64-bit so that an extreme level cannot overflow before the
// clamp.
LevelTable levelTable(std::int32_t level) {
    LevelTable table;
    for (std::int32_t i = 0; i < 256; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
            std::clamp<std::int64_t>(std::int64_t{i} + level - 256, 0, 255));
    }
    return table;
}

// One channel of a 16-bit pixel, lifted to the top of its colour byte
// (bits 16..23 for red, 8..15 green, 0..7 blue), through the table and back.
std::uint32_t channelThrough(std::uint32_t pixel, std::uint32_t mask, std::int32_t shift,
                             std::int32_t position, const LevelTable& table) {
    // With red mask 0x7C00, shift 9 and position 16, pixel 0x4000 gives 0x800000 and then byte
    // 128. Level 200 makes that 72, which goes back as 0x2400: red falls from 16 to 9.
    std::uint32_t byte = (((pixel & mask) << shift) >> position) & 0xFF;
    // The table can return low bits that the channel has no room for. Red 127 shifts back to
    // 0x3F80, and the mask cuts it to 0x3C00 so that the rest does not spill into green.
    return ((std::uint32_t{table[byte]} << position) >> shift) & mask;
}

// Bits outside the three masks come back as zero.
std::uint32_t pixel16Through(const ScreenPixels& s, std::uint32_t pixel, const LevelTable& table) {
    return channelThrough(pixel, s.redMask, s.redShift, 16, table) |
           channelThrough(pixel, s.greenMask, s.greenShift, 8, table) |
           channelThrough(pixel, s.blueMask, s.blueShift, 0, table);
}

// Assembles the pixel lowest byte first, one byte at a time, so 3-byte pixels need no alignment
// and the next pixel is not read.
std::uint32_t readPixel(const std::uint8_t* p, std::int32_t bytes) {
    std::uint32_t v = 0;
    for (std::int32_t i = 0; i < bytes; ++i)
        v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}
void writePixel(std::uint8_t* p, std::int32_t bytes, std::uint32_t v) {
    for (std::int32_t i = 0; i < bytes; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The dithered rule for one pixel value.
std::uint32_t ditherPixel(const ScreenPixels& s, std::uint32_t pixel, std::int32_t level,
                          std::int32_t threshold) {
    // Bits outside the masks, such as the top byte of a 32-bit pixel with 8-bit channels, pass
    // through unchanged.
    std::uint32_t channels = s.redMask | s.greenMask | s.blueMask;
    // At level 200 a threshold of 200 or more turns the pixel black and 199 keeps it. At level 312
    // thresholds up to 56 turn it white and 57 keeps it.
    if (level < 256 && level <= threshold) return pixel & ~channels;
    if (level > 256 && threshold <= level - 256) return pixel | channels;
    return pixel;
}

// The rows' pixels through a 65,536-entry table of every 16-bit value.
void arithmetic16(const ScreenPixels& s, const LevelTable& table) {
    // The table is rebuilt on each call, which costs 65,536 conversions whatever the screen size.
    // It covers every two-byte value, so the lookup needs no range check.
    std::vector<std::uint16_t> map(65536);
    for (std::uint32_t v = 0; v < map.size(); ++v) {
        map[v] = static_cast<std::uint16_t>(pixel16Through(s, v, table));
    }
    for (std::int32_t y = 0; y < s.height; ++y) {
        std::uint8_t* p = s.row(y);
        for (std::int32_t x = 0; x < s.width; ++x, p += 2) {
            std::uint16_t v = map[static_cast<std::size_t>(p[0] | p[1] << 8)];
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
}

// Every byte of 24- and 32-bit rows through the level table.
void arithmeticBytes(const ScreenPixels& s, const LevelTable& table) {
    // Counts pixel bytes rather than the stride, so any padding after a row stays untouched. The
    // fourth byte of a 32-bit pixel does go through the table.
    std::size_t rowBytes =
        static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.bitsPerPixel / 8);
    for (std::int32_t y = 0; y < s.height; ++y) {
        std::uint8_t* p = s.row(y);
        std::transform(p, p + rowBytes, p, [&](std::uint8_t b) { return table[b]; });
    }
}

void dithered(const ScreenPixels& s, std::int32_t level, const DitherMatrix& matrix) {
    std::int32_t bytes = s.bitsPerPixel / 8;
    for (std::int32_t y = 0; y < s.height; ++y) {
        std::uint8_t* p = s.row(y);
        for (std::int32_t x = 0; x < s.width; ++x, p += bytes) {
            std::uint32_t v = readPixel(p, bytes);
            writePixel(p, bytes, ditherPixel(s, v, level, ditherThreshold(matrix, x, y)));
        }
    }
}

bool isTrueColour(const ScreenPixels& s) {
    return s.bits && (s.bitsPerPixel == 16 || s.bitsPerPixel == 24 || s.bitsPerPixel == 32);
}

}  // namespace

std::int32_t brightnessAt(const DisplayState& d, std::int32_t t) {
    std::int32_t fromStart = timeDiff(t, d.brightnessFadeStart);
    std::int32_t toEnd = timeDiff(d.brightnessFadeEnd, t);
    if (fromStart < 0) return d.brightnessFadeFrom;
    // The equality test gives a fade of no length its target at once and keeps the span below from
    // being a zero divisor.
    if (toEnd < 0 || d.brightnessFadeStart == d.brightnessFadeEnd) return d.brightnessFadeTo;
    std::int64_t span = timeDiff(d.brightnessFadeEnd, d.brightnessFadeStart);
    // Each level is weighted by the distance to the opposite end. From 256 to 0 with 100 elapsed
    // and 300 left, this is (100 * 0 + 300 * 256) / 400 = 192. The products are 64-bit because
    // time times level can exceed 32 bits.
    return static_cast<std::int32_t>((std::int64_t{fromStart} * d.brightnessFadeTo +
                                      std::int64_t{toEnd} * d.brightnessFadeFrom) /
                                     span);
}

void startBrightnessFade(DisplayState& d, std::int32_t level, std::int32_t duration,
                         std::int32_t taskTime) {
    // Must come before the other assignments, as brightnessAt reads the old fade. A fade started
    // during another thus continues from the level reached so far.
    d.brightnessFadeFrom = brightnessAt(d, taskTime);
    d.brightnessFadeStart = taskTime;
    // Added as unsigned because the clock may wrap, and signed overflow would be undefined.
    d.brightnessFadeEnd = static_cast<std::int32_t>(static_cast<std::uint32_t>(taskTime) +
                                                    static_cast<std::uint32_t>(duration));
    d.brightnessFadeTo = level;
}

void brightnessFadeStep(DisplayState& d, const SystemPalette& palette, std::int32_t now) {
    std::int32_t level = brightnessAt(d, now);
    if (level != d.screenBrightness) {
        d.screenBrightness = level;
        d.paletteChanged = 1;
    }
    // While the flag is already set, the new end time is not recorded, so a later call that finds
    // the flag clear raises it again.
    if (d.paletteChanged == 0 && d.seenFadeEndTime != palette.fadeEndTime) {
        d.seenFadeEndTime = palette.fadeEndTime;
        d.paletteChanged = 1;
    }
}

void applyBrightness(const ScreenPixels& s, std::int32_t level, std::int32_t translucencyMode,
                     const DitherMatrix& matrix) {
    if (level == 256 || !isTrueColour(s)) return;
    if (translucencyMode != 2) {
        dithered(s, level, matrix);
    } else if (s.bitsPerPixel == 16) {
        // A 16-bit channel can straddle two bytes, so the bytewise path below would not work here.
        arithmetic16(s, levelTable(level));
    } else {
        arithmeticBytes(s, levelTable(level));
    }
}

void applyBrightnessPerPixel(const ScreenPixels& s, std::int32_t level,
                             std::int32_t translucencyMode, const DitherMatrix& matrix) {
    if (level == 256 || !isTrueColour(s)) return;
    auto channel = [&](std::uint32_t c) {
        return static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(std::int64_t{c} + level - 256, 0, 255));
    };
    std::int32_t bytes = s.bitsPerPixel / 8;
    for (std::int32_t y = 0; y < s.height; ++y) {
        std::uint8_t* p = s.row(y);
        for (std::int32_t x = 0; x < s.width; ++x, p += bytes) {
            std::uint32_t v = readPixel(p, bytes);
            if (translucencyMode != 2) {
                v = ditherPixel(s, v, level, ditherThreshold(matrix, x, y));
            } else if (bytes == 2) {
                // The same lift as in channelThrough; >> binds tighter than &, so the byte mask
                // applies last.
                std::uint32_t r = ((v & s.redMask) << s.redShift) >> 16 & 0xFF;
                std::uint32_t g = ((v & s.greenMask) << s.greenShift) >> 8 & 0xFF;
                std::uint32_t b = ((v & s.blueMask) << s.blueShift) & 0xFF;
                v = ((channel(r) << 16) >> s.redShift & s.redMask) |
                    ((channel(g) << 8) >> s.greenShift & s.greenMask) |
                    (channel(b) >> s.blueShift & s.blueMask);
            } else {
                std::uint32_t out = 0;
                for (std::int32_t i = 0; i < bytes; ++i)
                    out |= channel(v >> (8 * i) & 0xFF) << (8 * i);
                v = out;
            }
            writePixel(p, bytes, v);
        }
    }
}

}  // namespace korvex
