#pragma once
// Unaligned loads and stores of pixel values in frame memory, and colour
// channels of a 0xAARRGGBB value.
#include <cstdint>
#include <cstring>

namespace korvex {

inline std::uint32_t load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store16(std::uint8_t* p, std::uint32_t v) {
    auto w = static_cast<std::uint16_t>(v);
    std::memcpy(p, &w, 2);
}
inline void store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// The 8-bit channel at `shift` (0 blue, 8 green, 16 red, 24 alpha).
constexpr std::uint32_t channel(std::uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

}  // namespace korvex
