/*
 * Lets scripts mix, look up and change palette colours. Arguments come from ngetint one at a time,
 * so the order of the calls decides which value is which. The two builtins that change entries
 * either store a colour at once or set a fade's target and times, counted from the task's
 * wakeTime; the colour then moves when paletteColour reads the entry. Both set paletteChanged,
 * which lets frameStep go on to a present without a redraw request.
 */
#include "display/palette_builtins.h"

#include <algorithm>

#include "display/display.h"
#include "display/palette.h"
#include "graphics/graphics.h"
#include "script/accessors.h"

namespace korvex {
namespace {

std::int32_t clamp255(std::int32_t v) { return std::clamp(v, 0, 255); }

void builtinRgb(ScriptTask& task) {
    std::int32_t blue = clamp255(ngetint(task));
    std::int32_t green = clamp255(ngetint(task));
    std::int32_t red = clamp255(ngetint(task));
    // The clamping above keeps each channel inside its own byte: red 300, green 128 and blue 0
    // give 0xFF8000.
    pushInt(task, red << 16 | green << 8 | blue);
}

// The entry of 1..254 nearest to the colour by the sum of squared channel
// differences; the first of equals wins, and nothing nearer than 0x30000
// found gives 0.
void builtinPalNear(Display& display, ScriptTask& task) {
    std::int32_t blue = clamp255(ngetint(task));
    std::int32_t green = clamp255(ngetint(task));
    std::int32_t red = clamp255(ngetint(task));
    const auto& entries = display.graphics.systemPalette.entries;
    // The largest possible distance, 3 * 255 * 255 = 195075, lies below this start value of
    // 196608, so the first entry compared already replaces it.
    std::int32_t best = 0x30000;
    std::int32_t found = 0;
    for (std::int32_t i = 1; i < 255; ++i) {
        std::uint32_t e = entries[static_cast<std::size_t>(i)];
        std::int32_t db = entryBlue(e) - blue, dg = entryGreen(e) - green, dr = entryRed(e) - red;
        std::int32_t distance = db * db + dg * dg + dr * dr;
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    pushInt(task, found);
}

void builtinPalSet(Display& display, ScriptTask& task) {
    std::int32_t duration = ngetint(task);
    std::int32_t flags = ngetint(task);
    std::int32_t blue = clamp255(ngetint(task));
    std::int32_t green = clamp255(ngetint(task));
    std::int32_t red = clamp255(ngetint(task));
    auto i = static_cast<std::size_t>(clamp255(ngetint(task)));
    SystemPalette& palette = display.graphics.systemPalette;
    std::int32_t t = task.wakeTime;
    auto flagsByte = static_cast<std::uint8_t>(flags);
    if (duration == 0) {
        palette.entries[i] =
            paletteEntry(static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                         static_cast<std::uint8_t>(red), flagsByte);
        // Equal times tell advanceFade that no fade is running; otherwise an earlier fade of this
        // entry would go on and overwrite the new colour.
        palette.fadeLastTime[i] = palette.fadeEndTime[i] = t;
    } else {
        palette.fadeTarget[i] = {static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                                 static_cast<std::uint8_t>(red)};
        // The low 24 bits keep the colour the fade starts from, while the new flags apply at once.
        // They last until advanceFade finds the end time passed and stores the target with flags
        // 0.
        palette.entries[i] = (palette.entries[i] & 0xFFFFFF) | std::uint32_t{flagsByte} << 24;
        palette.fadeLastTime[i] = t;
        palette.fadeEndTime[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) +
                                                           static_cast<std::uint32_t>(duration));
    }
    palette.changed = palette.changed || flags != 0;
    display.state.paletteChanged = 1;
}

void builtinPalFrame(Display& display, ScriptTask& task) {
    std::int32_t duration = ngetint(task);
    std::int32_t level = ngetint(task);
    const Frame* frame = display.graphics.frames.get(ngetint(task));
    // All three arguments have been taken by now, so an unknown frame leaves the palette and its
    // change marks as they were.
    if (!frame) return;
    copyPicturePalette(display.graphics.systemPalette, *frame, level, duration, task.wakeTime);
    display.graphics.systemPalette.changed = true;
    display.state.paletteChanged = 1;
}

}  // namespace

void registerPaletteBuiltins(BuiltinTable& table, Display& display) {
    table.add<builtinRgb>(0x9F);
    table.add<builtinPalNear>(0xA0, display);
    table.add<builtinPalSet>(0xA1, display);
    table.add<builtinPalFrame>(0xA2, display);
}

}  // namespace korvex
