#pragma once
// A FontService double whose glyphs are given as coverage grids, so that
// tests of text drawing know every pixel a glyph covers. It records what the
// drawing asked of it.
#include <map>
#include <memory>
#include <vector>

#include "platform/fonts.h"

namespace korvex::testing {

struct FakeGlyph {
    platform::GlyphMetrics metrics;
    // 65-level coverage (0..64) per pixel, row by row, width x height. The
    // one-bit bitmap sets the pixels of 32 and more; the 5-level one has g / 16.
    std::vector<std::uint8_t> levels;
    // False: only the one-bit bitmap and the size can be had.
    bool antiAliased = true;

    // A glyph whose pixels all have coverage g.
    static FakeGlyph box(std::int32_t width, std::int32_t height, std::int32_t originX,
                         std::int32_t originY, std::uint8_t g = 64) {
        return {{width, height, originX, originY},
                std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), g)};
    }
};

class FakeFonts final : public platform::FontService {
public:
    std::map<char32_t, FakeGlyph> glyphs;
    std::int32_t ascent = 12;
    // What was asked: fonts made, bitmaps rasterised and the buffers they
    // were given.
    std::vector<platform::FontRequest> requests;
    int rasterised = 0;
    std::vector<std::span<std::uint8_t>> buffers;

    std::vector<std::string> fixedPitchFaces() override { return {}; }
    std::unique_ptr<platform::Font> makeFont(const platform::FontRequest& request) override {
        requests.push_back(request);
        return std::make_unique<FakeFont>(*this);
    }

private:
    class FakeFont final : public platform::Font {
    public:
        explicit FakeFont(FakeFonts& fonts) : fonts_(fonts) {}
        std::int32_t ascent() const override { return fonts_.ascent; }
        std::optional<platform::GlyphMetrics> glyphSize(char32_t c) override {
            auto it = fonts_.glyphs.find(c);
            if (it == fonts_.glyphs.end()) return std::nullopt;
            return it->second.metrics;
        }
        std::optional<platform::GlyphMetrics> glyph(char32_t c, platform::GlyphFormat format,
                                                    std::span<std::uint8_t> buffer) override {
            ++fonts_.rasterised;
            fonts_.buffers.push_back(buffer);
            auto it = fonts_.glyphs.find(c);
            if (it == fonts_.glyphs.end()) return std::nullopt;
            const FakeGlyph& g = it->second;
            if (format != platform::GlyphFormat::oneBit && !g.antiAliased) return std::nullopt;
            std::size_t rowBytes = platform::glyphRowBytes(format, g.metrics.width);
            if (rowBytes * static_cast<std::size_t>(g.metrics.height) > buffer.size()) {
                return std::nullopt;
            }
            std::fill(buffer.begin(), buffer.begin() + rowBytes * g.metrics.height, 0);
            for (std::int32_t y = 0; y < g.metrics.height; ++y) {
                for (std::int32_t x = 0; x < g.metrics.width; ++x) {
                    std::uint8_t level =
                        g.levels[static_cast<std::size_t>(y * g.metrics.width + x)];
                    std::uint8_t* row = buffer.data() + y * rowBytes;
                    switch (format) {
                        case platform::GlyphFormat::oneBit:
                            if (level >= 32)
                                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                            break;
                        case platform::GlyphFormat::levels65: row[x] = level; break;
                        case platform::GlyphFormat::levels5: row[x] = level / 16; break;
                    }
                }
            }
            return g.metrics;
        }

    private:
        FakeFonts& fonts_;
    };
};

}  // namespace korvex::testing
