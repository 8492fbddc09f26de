#pragma once
// What text drawing keeps between drawings.
#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/glyph_cache.h"

namespace korvex {

namespace platform {
class FontService;
}

// The glyph buffer every glyph up to this size is rasterised into; larger
// estimates get a buffer of their own for the one glyph.
constexpr std::size_t kGlyphBufferBytes = 4096;

// The colours of the 5-level mode's coverages 1..4 (entry 0 unused), for the
// colour they were made for.
struct FiveLevelShades {
    std::uint32_t madeFor = 0;
    std::array<std::uint32_t, 5> shades{};
};

struct TextState {
    // The platform's fonts, installed by the Runtime; without them text
    // draws nothing (the characters still advance and mark their cells).
    platform::FontService* fonts = nullptr;
    std::array<std::uint8_t, kGlyphBufferBytes> glyphBuffer{};
    FiveLevelShades fiveLevel;
    GlyphCache glyphs;
};

}  // namespace korvex
