#pragma once
// Text in a frame with an outline font of the text font setting: Shift-JIS
// bytes drawn glyph by glyph, with a one-pixel edge or anti-aliased in 65 or
// 5 levels. The font is made for every drawing from the height and width;
// glyphs come from the glyph cache or the font service (Graphics::text).
#include <cstdint>
#include <string_view>

namespace korvex {

struct Frame;
struct Graphics;

// The edge values that choose the anti-aliased modes; any other edge value
// is the one-bit mode's edge colour (none when its low 24 bits are pure green).
constexpr std::uint32_t kEdge65Levels = 0x000000FF;
constexpr std::uint32_t kEdge5Levels = 0x00FF0000;

struct TextParameters {
    std::int32_t x = 0, y = 0;  // top-left corner of the first line
    // W: the advance of a double-byte character; single-byte characters
    // advance W / 2 (rounded toward zero).
    std::int32_t width = 0;
    // H: the font height and the line step.
    std::int32_t height = 0;
    std::uint32_t colour = 0;  // 0xAARRGGBB; a non-zero alpha blends through putPixel
    std::uint32_t edge = 0;
};

// Draws the text up to its first zero byte (or its end). Backslash and "n"
// start a new line; every character marks its cell dirty, drawn or not; the
// frame's contentLost and pictureName are cleared even when nothing could be
// drawn.
void drawText(Graphics& graphics, Frame& frame, const TextParameters& parameters,
              std::string_view text);

}  // namespace korvex
