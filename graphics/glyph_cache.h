#pragma once
// Rasterised glyphs kept between drawings, so that a message window drawn
// again every frame is not rasterised again. One face at a time: the cache
// empties itself when the text font setting names another face. Bounded by
// kGlyphCacheBytes; when a glyph would exceed the bound every glyph is
// dropped and filling starts again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fonts.h"

namespace korvex {

constexpr std::size_t kGlyphCacheBytes = 4 << 20;

// A glyph as the font service gave it; `available` false when it could not.
struct CachedGlyph {
    bool available = false;
    platform::GlyphMetrics metrics;
    std::vector<std::uint8_t> bits;  // glyphRowBytes(format, width) x height
};

// The font parameters of a drawing, the bitmap format and the Shift-JIS code.
struct GlyphKey {
    std::int32_t height = 0;
    std::int32_t averageWidth = 0;
    platform::GlyphFormat format = platform::GlyphFormat::oneBit;
    std::uint16_t code = 0;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        std::uint64_t v = static_cast<std::uint32_t>(k.height);
        v = v * 0x9E3779B97F4A7C15u ^ static_cast<std::uint32_t>(k.averageWidth);
        v = v * 0x9E3779B97F4A7C15u ^ (static_cast<std::uint32_t>(k.format) << 16 | k.code);
        return static_cast<std::size_t>(v ^ v >> 29);
    }
};

class GlyphCache {
public:
    // Empties the cache when `face` differs from the face its glyphs are of.
    void useFace(std::string_view face);
    // The glyph under `key`, null when it is not kept.
    const CachedGlyph* find(const GlyphKey& key) const;
    // Keeps the glyph (moved from) and returns the kept copy; null, and the
    // glyph left as it was, when it alone is too large to keep.
    const CachedGlyph* add(const GlyphKey& key, CachedGlyph&& glyph);
    // What the kept glyphs count against the bound.
    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return glyphs_.size(); }

private:
    std::string face_;
    std::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> glyphs_;
    std::size_t bytes_ = 0;
};

}  // namespace korvex
