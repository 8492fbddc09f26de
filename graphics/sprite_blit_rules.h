#pragma once
// How the sprite blits store one source pixel on a screen of the same depth:
// the plain rule of each blit, which the row fast paths must reproduce.
//
//              8 bits                    16 / 24 bits             32 bits
// same size    mode 0 copy, 1 skip 0,    mode 0 copy, otherwise   skip low 24 bits 0x00FF00;
//              2 blend                   skip the key             store the low 24 bits
// scaled       as same size              as same size             mode 0 copy the whole pixel;
//                                                                 otherwise skip the key, copy
//                                                                 whole
// rotated      as same size              16: skip the key;        skip low 24 bits 0x00FF00;
//                                        24: skip 00 FF 00        keep the destination's top byte
//
// The key is the screen's transparent pixel (its pixel for pure green).
// Blending (8 bits, mode 2): a source index p other than 0 whose
// r = (p - paletteBase) mod 256 is below 32 draws blendTable[r][destination],
// any other p draws itself.
#include <cstdint>
#include <cstring>

#include "graphics/frame.h"

namespace korvex {

enum class BlitKind { sameSize, scaled, rotated };

// Sprite drawing modes: 0 opaque (the base sprite), 1 with the transparent
// colour, 2 blended (8-bit translucent sprites).
constexpr std::int32_t kModeOpaque = 0;
constexpr std::int32_t kModeTransparent = 1;
constexpr std::int32_t kModeBlend = 2;

inline std::uint32_t load24(const std::uint8_t* p) {
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16;
}
inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// The blended index of source index p over destination index d.
inline std::uint8_t blendIndex(const Frame& source, std::uint8_t p, std::uint8_t d) {
    if (p == 0) return d;
    auto r = static_cast<std::uint8_t>(p - source.paletteBase);
    return r < 32 ? source.blendTable[r][d] : p;
}

template <BlitKind Kind>
inline void storePixel(std::uint8_t* d, const std::uint8_t* s, std::int32_t bitsPerPixel,
                       std::int32_t mode, const Frame& source, std::uint32_t key) {
    switch (bitsPerPixel) {
        case 8:
            if (mode == kModeOpaque) {
                *d = *s;
            } else if (mode == kModeTransparent) {
                if (*s != 0) *d = *s;
            } else {
                *d = blendIndex(source, *s, *d);
            }
            break;
        case 16: {
            std::uint16_t p;
            std::memcpy(&p, s, 2);
            bool skip = (Kind == BlitKind::rotated || mode != kModeOpaque) && p == key;
            if (!skip) std::memcpy(d, s, 2);
            break;
        }
        case 24: {
            std::uint32_t p = load24(s);
            bool skip = Kind == BlitKind::rotated ? p == kTransparentColour
                                                  : mode != kModeOpaque && p == key;
            if (!skip) std::memcpy(d, s, 3);
            break;
        }
        case 32: {
            std::uint32_t p = load32(s);
            if (Kind == BlitKind::scaled) {
                if (mode == kModeOpaque || p != key) store32(d, p);
            } else if ((p & 0xFFFFFF) != kTransparentColour) {
                std::uint32_t top = Kind == BlitKind::rotated ? load32(d) & 0xFF000000 : 0;
                store32(d, top | (p & 0xFFFFFF));
            }
            break;
        }
        default: break;
    }
}

}  // namespace korvex
