/*
 * Keeps glyphs by key for one face; a pointer from find or add stays good until useFace changes
 * the face or a later add overflows the bound and clears the map.
 */
#include "graphics/glyph_cache.h"

namespace korvex {
namespace {

// What one kept glyph costs besides its bitmap: the entry and the map's node.
constexpr std::size_t kGlyphOverhead = sizeof(GlyphKey) + sizeof(CachedGlyph) + 32;

}  // namespace

void GlyphCache::useFace(std::string_view face) {
    if (face == face_) return;
    glyphs_.clear();
    bytes_ = 0;
    face_ = face;
}

const CachedGlyph* GlyphCache::find(const GlyphKey& key) const {
    auto it = glyphs_.find(key);
    return it == glyphs_.end() ? nullptr : &it->second;
}

const CachedGlyph* GlyphCache::add(const GlyphKey& key, CachedGlyph&& glyph) {
    std::size_t cost = glyph.bits.size() + kGlyphOverhead;
    if (cost > kGlyphCacheBytes / 4) return nullptr;
    if (bytes_ + cost > kGlyphCacheBytes) {
        glyphs_.clear();
        bytes_ = 0;
    }
    // A key already kept keeps its old glyph and adds no cost.
    auto [it, added] = glyphs_.try_emplace(key, std::move(glyph));
    if (added) bytes_ += cost;
    return &it->second;
}

}  // namespace korvex
