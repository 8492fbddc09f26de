/*
 * Evaluates palette fades and maps palette colours through a brightness level. A fade has no
 * timer: paletteColour first moves the entry to the requested time with advanceFade, which writes
 * colour and time back into the SystemPalette, and then applies the level only to the copy it
 * returns. screenColourTable does this for an 8-bit screen, while copyPicturePalette stores the
 * targets and times that later reads work from.
 */
#include "display/palette.h"

#include <algorithm>

#include "graphics/frame.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

std::uint8_t clampChannel(std::int64_t c) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(c, 0, 255));
}

// A fade channel between the colour of the last evaluation and the target.
std::uint8_t fadeChannel(std::int32_t current, std::int32_t target, std::int32_t sinceLast,
                         std::int32_t toEnd, std::int32_t span) {
    // Weights the two colours by time: current 100, target 200, 10 ms since the last step and 30
    // ms to the end give (200 * 10 + 100 * 30) / 40 = 125.
    return clampChannel((std::int64_t{target} * sinceLast + std::int64_t{current} * toEnd) / span);
}

// Advances entry i's fade to `now`.
void advanceFade(SystemPalette& palette, std::size_t i, std::int32_t now) {
    std::int32_t last = palette.fadeLastTime[i];
    std::int32_t end = palette.fadeEndTime[i];
    // Equal times mark an entry that has no running fade.
    if (last == end) return;
    std::uint32_t& entry = palette.entries[i];
    const auto& target = palette.fadeTarget[i];
    if (timeDiff(end, now) < 0) {
        entry = paletteEntry(target[0], target[1], target[2], 0);
        palette.fadeLastTime[i] = end;
        palette.changed = true;
        return;
    }
    // A reading from before the last evaluation (a task time ahead of the
    // clock) leaves the colour where it is.
    std::int32_t sinceLast = timeDiff(now, last);
    // Past this check sinceLast is positive and toEnd is not negative, so span, their sum, is not
    // zero in the division. At now == end, toEnd is 0 and the result is the target itself.
    if (sinceLast <= 0) return;
    std::int32_t toEnd = timeDiff(end, now);
    std::int32_t span = timeDiff(end, last);
    entry = paletteEntry(fadeChannel(entryBlue(entry), target[0], sinceLast, toEnd, span),
                         fadeChannel(entryGreen(entry), target[1], sinceLast, toEnd, span),
                         fadeChannel(entryRed(entry), target[2], sinceLast, toEnd, span),
                         entryFlags(entry));
    palette.fadeLastTime[i] = now;
}

bool isTransparencyColour(std::uint32_t entry) {
    std::uint32_t bgr = entry & 0xFFFFFF;
    return bgr == paletteEntry(255, 0, 0) || bgr == paletteEntry(0, 255, 0);
}

}  // namespace

// Levels outside 0..512 (a script may ask for any) give channels beyond
// black and white, which are clamped.
std::uint8_t brightChannel(std::int32_t c, std::int32_t level) {
    // Channel 100 gives 50 at level 128 and 255 - 155 * 128 / 256 = 178 at level 384.
    if (level < 256) return clampChannel(std::int64_t{c} * level / 256);
    return clampChannel(255 - std::int64_t{255 - c} * (512 - std::int64_t{level}) / 256);
}

std::uint8_t pictureChannel(std::int32_t c, std::int32_t level) {
    // Level 256 has to take this branch: the bright half counts down from 511 and would turn 100
    // into 255 - 154 = 101.
    if (level <= 256) return clampChannel(std::int64_t{c} * level / 256);
    return clampChannel(255 - std::int64_t{255 - c} * (511 - std::int64_t{level}) / 256);
}

Bgr paletteColour(SystemPalette& palette, std::int32_t index, std::int32_t level,
                  std::int32_t now) {
    if (index < 0 || index > 255) return {};
    auto i = static_cast<std::size_t>(index);
    advanceFade(palette, i, now);
    std::uint32_t e = palette.entries[i];
    return {brightChannel(entryBlue(e), level), brightChannel(entryGreen(e), level),
            brightChannel(entryRed(e), level)};
}

std::array<std::uint32_t, 256> screenColourTable(SystemPalette& palette, std::int32_t level,
                                                 std::int32_t now) {
    std::array<std::uint32_t, 256> table{};
    // Entries 0 and 255 stay outside the loop, so neither the level nor a fade alters them.
    for (std::int32_t i = 1; i < 255; ++i) {
        Bgr c = paletteColour(palette, i, level, now);
        table[static_cast<std::size_t>(i)] =
            std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }
    table[255] = 0xFFFFFF;
    return table;
}

void copyPicturePalette(SystemPalette& palette, const Frame& frame, std::int32_t level,
                        std::int32_t duration, std::int32_t taskTime) {
    std::int32_t first = std::max(frame.paletteFirst, 0);
    // A range that starts at -2 with 4 entries copies entries 0 and 1; a negative count copies
    // nothing.
    std::int32_t end = std::min(frame.paletteFirst + std::max(frame.paletteCount, 0), 256);
    for (std::int32_t n = first; n < end; ++n) {
        auto i = static_cast<std::size_t>(n);
        std::uint32_t source = frame.palette[i];
        if (isTransparencyColour(source)) continue;
        std::uint8_t blue = pictureChannel(entryBlue(source), level);
        std::uint8_t green = pictureChannel(entryGreen(source), level);
        std::uint8_t red = pictureChannel(entryRed(source), level);
        if (duration == 0) {
            palette.entries[i] = paletteEntry(blue, green, red, 0);
        } else {
            palette.fadeTarget[i] = {blue, green, red};
            // The old colour stays as the start of the fade; only the flags byte is cleared.
            palette.entries[i] &= 0xFFFFFF;
            palette.fadeLastTime[i] = taskTime;
            palette.fadeEndTime[i] = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(taskTime) + static_cast<std::uint32_t>(duration));
        }
    }
}

}  // namespace korvex
