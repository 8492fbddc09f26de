#pragma once
// The one 256-entry system palette that every 8-bit picture draws into, with
// the per-entry state of timed fades. The display owns what is shown of it;
// the graphics code reads it for nearest-colour searches and the translucent
// blend tables. Entries whose flags byte is 0 are free for those searches.
#include <array>
#include <cstdint>

namespace korvex {

// An entry is four bytes blue, green, red, flags: as a little-endian word
// 0xFFRRGGBB with the flags in the top byte.
constexpr std::uint32_t paletteEntry(std::uint8_t blue, std::uint8_t green, std::uint8_t red,
                                     std::uint8_t flags = 0) {
    return static_cast<std::uint32_t>(blue) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(red) << 16 | static_cast<std::uint32_t>(flags) << 24;
}
constexpr std::uint8_t entryBlue(std::uint32_t e) { return static_cast<std::uint8_t>(e); }
constexpr std::uint8_t entryGreen(std::uint32_t e) { return static_cast<std::uint8_t>(e >> 8); }
constexpr std::uint8_t entryRed(std::uint32_t e) { return static_cast<std::uint8_t>(e >> 16); }
constexpr std::uint8_t entryFlags(std::uint32_t e) { return static_cast<std::uint8_t>(e >> 24); }

struct SystemPalette {
    std::array<std::uint32_t, 256> entries{};  // blue, green, red, flags; all zero at start

    // Fades: the colour (blue, green, red) each entry moves to, the game
    // clock at its last evaluation and when it arrives. No fade runs while
    // fadeLastTime equals fadeEndTime.
    std::array<std::array<std::uint8_t, 3>, 256> fadeTarget{};
    std::array<std::int32_t, 256> fadeLastTime{};  // ms
    std::array<std::int32_t, 256> fadeEndTime{};   // ms

    // Set when a fade ends, a picture palette is copied in, or with the flags
    // of a set entry; cleared when a frame's translucent blend table rebuilds.
    bool changed = false;
};

}  // namespace korvex
