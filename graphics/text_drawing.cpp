#include "graphics/text_drawing.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <span>

#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"
#include "platform/fonts.h"
#include "platform/text_encoding.h"

namespace korvex {
namespace {

using platform::GlyphFormat;
using Wide = std::int64_t;

// Glyph buffer estimates beyond this get no buffer: the glyph cannot be had.
// (Such sizes are far beyond any screen; the estimate alone could ask for
// gigabytes.)
constexpr Wide kLargestGlyphBuffer = Wide{16} << 20;

GlyphFormat formatFor(std::uint32_t edge) {
    if (edge == kEdge65Levels) return GlyphFormat::levels65;
    if (edge == kEdge5Levels) return GlyphFormat::levels5;
    return GlyphFormat::oneBit;
}

bool isGreen(std::uint32_t colour) { return (colour & 0xFFFFFF) == kTransparentColour; }

// The lead bytes of double-byte characters as text drawing reads them.
bool isLeadByte(std::uint8_t b) { return (b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

std::int32_t saturate(Wide v) {
    return static_cast<std::int32_t>(std::clamp<Wide>(v, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

// The buffer size a glyph of the format is rasterised with: 2 x W x H bytes
// for the levels, ((H + 31) / 32) x W x 8 for one bit.
Wide glyphEstimate(GlyphFormat format, std::int32_t w, std::int32_t h) {
    return format == GlyphFormat::oneBit ? (Wide{h} + 31) / 32 * w * 8 : 2 * Wide{w} * h;
}

// The weight of coverage g (1..64) of the 65 levels, and of the 5 levels
// where they blend: 66..255.
std::uint32_t levelWeight(std::uint32_t g) { return 3 * g + 63; }

// (colour x w + frame x (256 - w)) / 256 for blue, green and red.
std::uint32_t weighted(std::uint32_t colour, std::uint32_t pixel, std::uint32_t w) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= (channel(colour, shift) * w + channel(pixel, shift) * (256 - w)) / 256 << shift;
    }
    return out;
}

// The glyph's pixels seen as a rectangle of the frame.
struct GlyphView {
    const CachedGlyph& glyph;
    GlyphFormat format;
    std::size_t rowBytes() const { return platform::glyphRowBytes(format, glyph.metrics.width); }
    const std::uint8_t* row(std::int32_t r) const {
        return glyph.bits.data() + static_cast<std::size_t>(r) * rowBytes();
    }
    // Coverage of glyph pixel (c, r): 0 or 1 for one bit, else its level.
    std::uint32_t at(std::int32_t c, std::int32_t r) const {
        if (format == GlyphFormat::oneBit) return row(r)[c >> 3] >> (7 - (c & 7)) & 1;
        return row(r)[c];
    }
};

// Stores a pixel value as putPixelRaw does: the low byte for 8 bits, the
// frame's pixel (see TextRun::pixelOf) for 16 bits, three or four bytes.
void storePixel(std::uint8_t* p, std::int32_t bitsPerPixel, std::uint32_t pixel) {
    switch (bitsPerPixel) {
        case 8: *p = static_cast<std::uint8_t>(pixel); break;
        case 16: store16(p, pixel); break;
        case 24:
            p[0] = static_cast<std::uint8_t>(pixel);
            p[1] = static_cast<std::uint8_t>(pixel >> 8);
            p[2] = static_cast<std::uint8_t>(pixel >> 16);
            break;
        case 32: store32(p, pixel); break;
    }
}

// The glyph columns or rows [from, to) whose pixels, widened by `margin`,
// fall inside 0..limit - 1 once placed at `origin`.
struct Span {
    std::int32_t from, to;
};
Span visible(Wide origin, std::int32_t size, std::int32_t limit, std::int32_t margin) {
    Wide from = std::max<Wide>(0, -margin - origin);
    Wide to = std::min<Wide>(size, Wide{limit} + margin - origin);
    return {static_cast<std::int32_t>(from), static_cast<std::int32_t>(std::max(from, to))};
}

// The smallest rectangle around the pixels stored without putPixel. Marking
// its two corners widens the screen's dirty rectangle (a bound per axis) as
// marking every one of them would.
struct StoredPixels {
    std::int32_t lowX = std::numeric_limits<std::int32_t>::max(), highX = -1;
    std::int32_t lowY = std::numeric_limits<std::int32_t>::max(), highY = -1;
    void add(std::int32_t fromX, std::int32_t toX, std::int32_t y) {
        lowX = std::min(lowX, fromX), highX = std::max(highX, toX);
        lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
    void markDirty(const Graphics& graphics, const Frame& frame) const {
        if (highX < 0) return;
        korvex::markDirty(graphics, frame, lowX, lowY);
        korvex::markDirty(graphics, frame, highX, highY);
    }
};

// One drawing: the font, the mode (which may fall back to one bit part way)
// and the frame.
class TextRun {
public:
    TextRun(Graphics& graphics, Frame& frame, const TextParameters& p)
        : graphics_(graphics),
          frame_(frame),
          p_(p),
          format_(formatFor(p.edge)),
          edge_(format_ == GlyphFormat::oneBit && !isGreen(p.edge)) {
        TextState& text = graphics.text;
        text.glyphs.useFace(graphics.textFont);
        if (text.fonts) {
            font_ = text.fonts->makeFont(
                {platform::sjisToUtf8(graphics.textFont), p.height, p.width / 2});
        }
        if (font_) ascent_ = font_->ascent();
    }

    // The character with Shift-JIS `code` whose cell starts at (cx, cy).
    void drawCharacter(std::uint16_t code, Wide cx, Wide cy) {
        if (!font_ || drawGlyph(code, format_, cx, cy) || format_ == GlyphFormat::oneBit) return;
        // No anti-aliased glyph: when the glyph is there at all, the rest of
        // the text is drawn in one bit without edge, from this character on.
        std::optional<char32_t> character = platform::sjisCharacter(code);
        if (!character || !font_->glyphSize(*character)) return;
        format_ = GlyphFormat::oneBit;
        edge_ = false;
        drawGlyph(code, format_, cx, cy);
    }

private:
    // False when the glyph cannot be had in the format.
    bool drawGlyph(std::uint16_t code, GlyphFormat format, Wide cx, Wide cy) {
        GlyphCache& cache = graphics_.text.glyphs;
        GlyphKey key{p_.height, p_.width / 2, format, code};
        const CachedGlyph* glyph = cache.find(key);
        CachedGlyph uncached;
        if (!glyph) {
            uncached = rasterise(code, format);
            glyph = cache.add(key, std::move(uncached));
            if (!glyph) glyph = &uncached;
        }
        if (!glyph->available) return false;
        GlyphView view{*glyph, format};
        Wide left = cx + glyph->metrics.originX;
        Wide top = cy + ascent_ - glyph->metrics.originY;
        if (format == GlyphFormat::oneBit) {
            drawOneBit(view, left, top);
        } else {
            drawLevels(view, left, top);
        }
        return true;
    }

    // The glyph from the font service, through the glyph buffer (or one of
    // its own when the estimate is larger).
    CachedGlyph rasterise(std::uint16_t code, GlyphFormat format) {
        CachedGlyph glyph;
        std::optional<char32_t> character = platform::sjisCharacter(code);
        Wide estimate = glyphEstimate(format, p_.width, p_.height);
        if (!character || estimate > kLargestGlyphBuffer) return glyph;
        std::span<std::uint8_t> buffer(graphics_.text.glyphBuffer);
        std::unique_ptr<std::uint8_t[]> own;
        if (estimate > static_cast<Wide>(kGlyphBufferBytes)) {
            own = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(estimate));
            buffer = {own.get(), static_cast<std::size_t>(estimate)};
        }
        std::optional<platform::GlyphMetrics> metrics = font_->glyph(*character, format, buffer);
        if (!metrics) return glyph;
        std::size_t bytes = platform::glyphRowBytes(format, metrics->width) *
                            static_cast<std::size_t>(std::max(metrics->height, 0));
        if (bytes > buffer.size()) return glyph;  // the service broke its promise
        glyph.available = true;
        glyph.metrics = *metrics;
        glyph.bits.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes));
        return glyph;
    }

    void drawOneBit(const GlyphView& view, Wide left, Wide top) {
        const platform::GlyphMetrics& m = view.glyph.metrics;
        // The edge first, so that the body covers it.
        if (edge_ && (p_.edge >> 24 != 0 || !drawOpaqueEdge(view, left, top))) {
            Span cols = visible(left, m.width, frame_.width, 1);
            Span rows = visible(top, m.height, frame_.height, 1);
            for (std::int32_t r = rows.from; r < rows.to; ++r) {
                for (std::int32_t c = cols.from; c < cols.to; ++c) {
                    if (!view.at(c, r)) continue;
                    auto x = static_cast<std::int32_t>(left + c);
                    auto y = static_cast<std::int32_t>(top + r);
                    putPixel(graphics_, frame_, x, y - 1, p_.edge);
                    putPixel(graphics_, frame_, x, y + 1, p_.edge);
                    putPixel(graphics_, frame_, x - 1, y, p_.edge);
                    putPixel(graphics_, frame_, x + 1, y, p_.edge);
                }
            }
        }
        if (isGreen(p_.colour)) return;
        Span cols = visible(left, m.width, frame_.width, 0);
        Span rows = visible(top, m.height, frame_.height, 0);
        if (p_.colour >> 24) {
            for (std::int32_t r = rows.from; r < rows.to; ++r) {
                for (std::int32_t c = cols.from; c < cols.to; ++c) {
                    if (view.at(c, r)) {
                        putPixel(graphics_, frame_, static_cast<std::int32_t>(left + c),
                                 static_cast<std::int32_t>(top + r), p_.colour);
                    }
                }
            }
            return;
        }
        storeBody(view, left, top, cols, rows);
    }

    // An edge without alpha stores the same colour however often a pixel is
    // drawn, so each pixel next to the body is stored once: the glyph's rows
    // as 64-bit masks widened by one pixel each way. For glyphs up to 62
    // pixels wide; false for wider ones. The dirty marks are the two corners
    // of what was stored, which widen the screen's rectangle as every pixel
    // would.
    bool drawOpaqueEdge(const GlyphView& view, Wide left, Wide top) {
        const platform::GlyphMetrics& m = view.glyph.metrics;
        if (m.width > 62) return false;
        // Bit 63 - C is column C of the glyph widened by one on each side.
        auto rowMask = [&](std::int32_t r) -> std::uint64_t {
            if (r < 0 || r >= m.height) return 0;
            const std::uint8_t* row = view.row(r);
            std::uint64_t bits = 0;
            for (std::int32_t i = 0; i < (m.width + 7) / 8; ++i)
                bits |= std::uint64_t{row[i]} << (56 - 8 * i);
            return (bits >> 1) & ~(~std::uint64_t{0} >> (m.width + 1));
        };
        const Wide x0 = left - 1, y0 = top - 1;
        Span cols = visible(x0, m.width + 2, frame_.width, 0);
        Span rows = visible(y0, m.height + 2, frame_.height, 0);
        if (cols.from >= cols.to) return true;
        const std::uint64_t inside =
            (~std::uint64_t{0} >> cols.from) & ~(cols.to >= 64 ? 0 : ~std::uint64_t{0} >> cols.to);
        const std::uint32_t pixel = pixelOf(p_.edge);
        StoredPixels stored;
        for (std::int32_t r = rows.from; r < rows.to; ++r) {
            std::uint64_t mid = rowMask(r - 1);
            std::uint64_t edged = (rowMask(r - 2) | rowMask(r) | mid << 1 | mid >> 1) & inside;
            if (!edged) continue;
            auto y = static_cast<std::int32_t>(y0 + r);
            stored.add(static_cast<std::int32_t>(x0 + std::countl_zero(edged)),
                       static_cast<std::int32_t>(x0 + 63 - std::countr_zero(edged)), y);
            for (; edged; edged &= edged - 1) {
                auto x = static_cast<std::int32_t>(x0 + 63 - std::countr_zero(edged));
                storeOpaque(x, y, p_.edge, pixel);
            }
        }
        stored.markDirty(graphics_, frame_);
        return true;
    }

    // The frame's pixel value for a colour (a 16-bit frame's own encoding).
    std::uint32_t pixelOf(std::uint32_t colour) const {
        return frame_.bitsPerPixel == 16 ? frame_.colourToPixel(colour) : colour;
    }

    // putPixel's store of a colour without alpha (its pixel made by pixelOf)
    // but for the dirty mark; (x, y) is inside the frame.
    void storeOpaque(std::int32_t x, std::int32_t y, std::uint32_t colour, std::uint32_t pixel) {
        if (frame_.bitsPerPixel == 8) {
            putPixel(graphics_, frame_, x, y, colour);  // the 8-bit translucency rule
        } else {
            storePixel(frame_.pixelAddress(x, y), frame_.bitsPerPixel, pixel);
        }
    }

    // The one-bit body stored as putPixelRaw stores the colour: the pixel
    // made once, eight glyph pixels tested per byte.
    void storeBody(const GlyphView& view, Wide left, Wide top, Span cols, Span rows) {
        const std::uint32_t pixel = pixelOf(p_.colour);
        const std::size_t bytesPerPixel = static_cast<std::size_t>(frame_.bytesPerPixel());
        for (std::int32_t r = rows.from; r < rows.to; ++r) {
            const std::uint8_t* bits = view.row(r);
            std::uint8_t* line = frame_.row(static_cast<std::int32_t>(top + r));
            for (std::int32_t c = cols.from; c < cols.to;) {
                std::uint8_t byte = bits[c >> 3];
                if (byte == 0) {
                    c = (c | 7) + 1;
                    continue;
                }
                if (byte >> (7 - (c & 7)) & 1) {
                    storePixel(line + static_cast<std::size_t>(left + c) * bytesPerPixel,
                               frame_.bitsPerPixel, pixel);
                }
                ++c;
            }
        }
    }

    void drawLevels(const GlyphView& view, Wide left, Wide top) {
        const platform::GlyphMetrics& m = view.glyph.metrics;
        Span cols = visible(left, m.width, frame_.width, 0);
        Span rows = visible(top, m.height, frame_.height, 0);
        const bool fiveLevels = view.format == GlyphFormat::levels5;
        const std::uint32_t most = fiveLevels ? 4 : 64;
        if (p_.colour >> 24 == 0 && frame_.bitsPerPixel != 8) {
            if (fiveLevels) {
                storeShades(view, left, top, cols, rows);
            } else {
                for (std::int32_t r = rows.from; r < rows.to && cols.from < cols.to; ++r) {
                    auto x = static_cast<std::int32_t>(left + cols.from);
                    auto y = static_cast<std::int32_t>(top + r);
                    blendRow(view.row(r) + cols.from, cols.to - cols.from,
                             frame_.pixelAddress(x, y));
                }
            }
            return;
        }
        for (std::int32_t r = rows.from; r < rows.to; ++r) {
            for (std::int32_t c = cols.from; c < cols.to; ++c) {
                std::uint32_t g = std::min(view.at(c, r), most);
                if (g != 0) {
                    drawLevel(static_cast<std::int32_t>(left + c),
                              static_cast<std::int32_t>(top + r), g, view.format);
                }
            }
        }
    }

    // The 65-level blend of `count` glyph pixels into a 16-, 24- or 32-bit
    // frame row from `line` on.
    void blendRow(const std::uint8_t* levels, std::int32_t count, std::uint8_t* line) {
        const std::size_t bytes = static_cast<std::size_t>(frame_.bytesPerPixel());
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint32_t g = std::min<std::uint32_t>(levels[i], 64);
            if (g != 0) blendInto(line + static_cast<std::size_t>(i) * bytes, levelWeight(g));
        }
    }

    // The 5-level shades stored as putPixel stores them, in 16-, 24- or
    // 32-bit frames.
    void storeShades(const GlyphView& view, Wide left, Wide top, Span cols, Span rows) {
        std::uint32_t pixels[5] = {};
        for (std::uint32_t g = 1; g <= 4; ++g)
            pixels[g] = pixelOf(fiveLevelShade(g));
        StoredPixels stored;
        for (std::int32_t r = rows.from; r < rows.to; ++r) {
            const std::uint8_t* levels = view.row(r);
            auto y = static_cast<std::int32_t>(top + r);
            for (std::int32_t c = cols.from; c < cols.to; ++c) {
                std::uint32_t g = std::min<std::uint32_t>(levels[c], 4);
                if (g == 0) continue;
                auto x = static_cast<std::int32_t>(left + c);
                storeOpaque(x, y, 0, pixels[g]);
                stored.add(x, x, y);
            }
        }
        stored.markDirty(graphics_, frame_);
    }

    // One pixel of coverage g > 0 through putPixel: colours with alpha, and
    // 8-bit frames; (x, y) is inside the frame.
    void drawLevel(std::int32_t x, std::int32_t y, std::uint32_t g, GlyphFormat format) {
        const std::uint32_t alpha = p_.colour >> 24;
        const std::uint32_t rgb = p_.colour & 0xFFFFFF;
        if (alpha != 0) {
            std::uint32_t a = levelWeight(g) * alpha / 255;
            if (a != 0) putPixel(graphics_, frame_, x, y, rgb | a << 24);
        } else if (format == GlyphFormat::levels5) {
            putPixel(graphics_, frame_, x, y, fiveLevelShade(g));
        } else {
            putPixel(graphics_, frame_, x, y, rgb | levelWeight(g) << 24);
        }
    }

    // The 65-level blend of the colour into a 16-, 24- or 32-bit pixel.
    void blendInto(std::uint8_t* p, std::uint32_t w) {
        switch (frame_.bitsPerPixel) {
            case 16:
                store16(p, frame_.colourToPixel(
                               weighted(p_.colour, frame_.pixelToColour(load16(p)), w)));
                break;
            case 24: {
                std::uint32_t mixed = weighted(
                    p_.colour, static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0], w);
                p[0] = static_cast<std::uint8_t>(mixed);
                p[1] = static_cast<std::uint8_t>(mixed >> 8);
                p[2] = static_cast<std::uint8_t>(mixed >> 16);
                break;
            }
            case 32: store32(p, weighted(p_.colour, load32(p), w)); break;
        }
    }

    // Shade g of the colour: each channel x (128 + 32 g) / 256. The shades
    // are kept for the colour they were made for.
    std::uint32_t fiveLevelShade(std::uint32_t g) {
        FiveLevelShades& five = graphics_.text.fiveLevel;
        if (five.madeFor != p_.colour) {
            for (std::uint32_t level = 1; level <= 4; ++level) {
                std::uint32_t shade = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    shade |= channel(p_.colour, shift) * (128 + 32 * level) / 256 << shift;
                }
                five.shades[level] = shade;
            }
            five.madeFor = p_.colour;
        }
        return five.shades[g];
    }

    Graphics& graphics_;
    Frame& frame_;
    const TextParameters& p_;
    GlyphFormat format_;
    bool edge_;
    std::unique_ptr<platform::Font> font_;
    std::int32_t ascent_ = 0;
};

}  // namespace

void drawText(Graphics& graphics, Frame& frame, const TextParameters& p, std::string_view text) {
    text = text.substr(0, text.find('\0'));
    TextRun run(graphics, frame, p);
    if (FrameLock lock(frame); lock) {
        const Wide singleAdvance = p.width / 2;
        Wide cx = p.x, cy = p.y;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                cx = p.x;
                cy += p.height;
                i += 2;
                continue;
            }
            auto b = static_cast<std::uint8_t>(text[i]);
            std::uint16_t code = b;
            Wide advance = singleAdvance;
            std::size_t length = 1;
            if (isLeadByte(b)) {
                // A lead byte at the very end has no trail byte to take: its
                // code has a zero trail byte, which decodes to nothing.
                bool trail = i + 1 < text.size();
                code = static_cast<std::uint16_t>(
                    b << 8 | (trail ? static_cast<std::uint8_t>(text[i + 1]) : 0));
                advance = p.width;
                length = trail ? 2 : 1;
            }
            run.drawCharacter(code, cx, cy);
            markDirty(graphics, frame, saturate(cx), saturate(cy));
            markDirty(graphics, frame, saturate(cx + advance), saturate(cy + p.height));
            cx += advance;
            i += length;
        }
    }
    markDrawn(frame);
}

}  // namespace korvex
