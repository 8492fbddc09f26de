#pragma once
// The system palette as the display shows it: per-entry fades evaluated
// lazily whenever an entry is read, and the brightness mapping of palette
// colours. An entry's fade moves in steps from the colour of its last
// evaluation and lands exactly on its target at its end time.
//
// On this platform every desktop is deeper than 8 bits: the static colours,
// logical palettes and hardware palette animation of 256-colour desktops do
// not exist, so those steps are left out; the system palette, its fades and
// the brightness mapping are all there is.
#include <array>
#include <cstdint>

#include "graphics/system_palette.h"

namespace korvex {

struct Frame;

struct Bgr {
    std::uint8_t blue = 0, green = 0, red = 0;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};

// A palette channel at screen brightness `level` (0 black, 256 unchanged,
// 512 white).
std::uint8_t brightChannel(std::int32_t c, std::int32_t level);
// A picture palette channel copied in at `level` by palframe (its bright
// half reaches white at 511).
std::uint8_t pictureChannel(std::int32_t c, std::int32_t level);

// The entry's colour at game time `now`, its fade advanced, at brightness
// `level`. An index outside 0..255 reads black.
Bgr paletteColour(SystemPalette& palette, std::int32_t index, std::int32_t level, std::int32_t now);

// The colour table of an 8-bit screen (0x00RRGGBB): entry 0 black, 255
// white, 1..254 the palette colours now at `level`.
std::array<std::uint32_t, 256> screenColourTable(SystemPalette& palette, std::int32_t level,
                                                 std::int32_t now);

// Copies the frame's picture palette into its range of the system palette
// (paletteFirst .. paletteFirst + paletteCount - 1, within 0..255) at `level`,
// at once (duration 0) or as a fade from `taskTime`. Pure blue and pure green
// entries, the pictures' transparency colours, are left out.
void copyPicturePalette(SystemPalette& palette, const Frame& frame, std::int32_t level,
                        std::int32_t duration, std::int32_t taskTime);

}  // namespace korvex
