#pragma once
// Outline fonts: the installed faces for the font dialog, and fonts made from
// a face name, a height and an average width that give their ascent and, per
// character, the glyph's black box, origin and coverage bitmap.
//
// Names are UTF-8 here; the engine converts its Shift-JIS at the call.
//
// Ownership: the Platform owns the FontService for the whole run. A Font
// belongs to whoever made it and must not outlive its service. Bitmaps are
// written into the caller's buffer. Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvex::platform {

// The three glyph bitmaps. Rows run top-down, each padded to a multiple of
// 4 bytes. oneBit: 1 bit per pixel, the most significant bit leftmost.
// levels65 and levels5: 1 byte per pixel, coverage 0..64 and 0..4.
enum class GlyphFormat { oneBit, levels65, levels5 };

// Bytes per bitmap row of a black box `width` pixels wide.
constexpr std::size_t glyphRowBytes(GlyphFormat format, std::int32_t width) {
    auto w = static_cast<std::size_t>(width < 0 ? 0 : width);
    std::size_t bytes = format == GlyphFormat::oneBit ? (w + 7) / 8 : w;
    return (bytes + 3) / 4 * 4;
}

struct GlyphMetrics {
    // The black box: the smallest rectangle holding the glyph's ink (0 x 0
    // for a glyph without ink, such as a space).
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The black box's top-left corner seen from the pen on the baseline: x to
    // the right, y upward.
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};

class Font {
public:
    virtual ~Font() = default;
    // Distance from the top of a line to the baseline, in pixels.
    virtual std::int32_t ascent() const = 0;
    // The metrics of `character` (Unicode) alone; nothing when the face has
    // no glyph for it.
    virtual std::optional<GlyphMetrics> glyphSize(char32_t character) = 0;
    // Writes the bitmap of `character` into `buffer` (glyphRowBytes per row,
    // metrics.height rows). Nothing, and the buffer untouched, when the face
    // has no glyph for it, cannot give it in this format, or it does not fit.
    virtual std::optional<GlyphMetrics> glyph(char32_t character, GlyphFormat format,
                                              std::span<std::uint8_t> buffer) = 0;
};

// Always fixed pitch, default weight, upright.
struct FontRequest {
    std::string face;  // the face name (UTF-8)
    // Pixels: above 0 the cell height (ascent plus descent), below 0 the
    // height of the em; 0 makes no font.
    std::int32_t height = 0;
    // The average character width in pixels; 0 keeps the face's proportions.
    std::int32_t averageWidth = 0;
};

class FontService {
public:
    virtual ~FontService() = default;
    // The installed outline faces of fixed pitch, by name, sorted and without
    // repeats; the names that stand for other faces are among them.
    virtual std::vector<std::string> fixedPitchFaces() = 0;
    // A font for the request. A face name that matches nothing gets the
    // fallback face. Null when no font can be made (no face at all, a size
    // of 0, a size the face cannot take).
    virtual std::unique_ptr<Font> makeFont(const FontRequest& request) = 0;
};

}  // namespace korvex::platform
