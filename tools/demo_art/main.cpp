// korvex-demo-art: draws the demo game's pictures as 24-bit bitmaps: the
// system-font picture (parts/sysfont.bmp) and the source art that the build
// converts with korvex-pic (art/*.bmp).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/demo_art/system_font.h"
#include "tools/pic/bmp_writer.h"
#include "tools/pic/image.h"

namespace {

using korvex::pic::Image;

// Marks see-through pixels, so a shape drawn on this ground must not use the same colour itself.
constexpr std::uint32_t kTransparent = 0x00FF00;

// The dimensions are set before size() is called, so that the colour array matches them; put
// indexes it by width and height.
Image blank(int width, int height, std::uint32_t colour) {
    Image image;
    image.width = width;
    image.height = height;
    image.colours.assign(image.size(), colour);
    return image;
}

void put(Image& image, int x, int y, std::uint32_t colour) {
    // Pixels outside the picture are dropped silently, so callers may draw over an edge.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.colours[static_cast<std::size_t>(y) * image.width + x] = colour;
}

// Character c with its top-left corner at (x, y), each glyph pixel a
// scale x scale block, with a black shadow one block right and down.
void drawChar(Image& image, int x, int y, int c, int scale, std::uint32_t colour) {
    const auto& g = korvex::demo_art::glyph(c);
    // The shadow pass comes first, so that the coloured pass covers it where the two overlap.
    for (int pass = 0; pass < 2; ++pass) {
        int shift = pass == 0 ? scale : 0;
        for (int col = 0; col < 5; ++col) {
            for (int row = 0; row < 7; ++row) {
                // The shift binds tighter than the &, so this tests bit `row` of the column byte.
                if (!(g[static_cast<std::size_t>(col)] >> row & 1)) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        put(image, x + col * scale + dx + shift, y + row * scale + dy + shift,
                            pass == 0 ? 0x000000 : colour);
                    }
                }
            }
        }
    }
}

// 16 x 6 cells of 8 x 12 pixels for the bytes 32..127, on the transparent colour.
Image systemFont() {
    Image font = blank(128, 72, kTransparent);
    for (int c = 32; c < 128; ++c) {
        int cell = c - 32;
        // For 'A', 65, the cell is 33: column 1, row 2, drawn at (9, 26). Glyph and shadow
        // together take 6 x 8 pixels, which stays inside the cell with this offset.
        drawChar(font, cell % 16 * 8 + 1, cell / 16 * 12 + 2, c, 1, 0xFFFFFF);
    }
    return font;
}

// A dusk sky over a checkered floor, with a sun.
Image background() {
    Image image = blank(640, 480, 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            std::uint32_t c;
            if (y < 300) {
                // Runs from 0 at the top to 254 at y = 299, blending the sky from (40, 30, 120) to
                // (219, 119, 61).
                int t = y * 255 / 300;
                c = static_cast<std::uint32_t>(40 + t * 180 / 255) << 16 |
                    static_cast<std::uint32_t>(30 + t * 90 / 255) << 8 |
                    static_cast<std::uint32_t>(120 - t * 60 / 255);
                // The sun's radius of 60 around y = 240 ends just above the floor at y = 300, so
                // the horizon does not cut it.
                double dx = x - 460, dy = y - 240;
                if (dx * dx + dy * dy < 60 * 60) c = 0xFFD040;
            } else {
                // Perspective checks: narrower towards the horizon.
                double depth = 300.0 / (y - 290);
                // Depth falls from 30 at y = 300 to about 1.6 at the bottom, so a check grows from
                // about 1.3 to 25 pixels wide. Using floor rather than truncation keeps the checks
                // on both sides of x = 320 from merging into one of double width.
                int u = static_cast<int>(std::floor((x - 320) * depth / 40.0));
                int v = static_cast<int>(std::floor(depth * 8));
                c = ((u + v) & 1) ? 0x305030 : 0x60A060;
            }
            put(image, x, y, c);
        }
    }
    return image;
}

// A shaded ball on the transparent colour.
Image ball(std::uint32_t tint) {
    Image image = blank(64, 64, kTransparent);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Scales the ball's radius of 30 pixels to 1, centred between pixels 31 and 32.
            double dx = (x - 31.5) / 30, dy = (y - 31.5) / 30;
            double r2 = dx * dx + dy * dy;
            if (r2 > 1) continue;
            // Brightness peaks at 1.0 up and to the left of the centre, at (-0.4, -0.4), and falls
            // with the squared distance from there. The upper limit of 1 keeps each channel within
            // its 8 bits.
            double light = std::clamp(
                0.35 + 0.65 * (1 - ((dx + 0.4) * (dx + 0.4) + (dy + 0.4) * (dy + 0.4)) / 2), 0.2,
                1.0);
            std::uint32_t r = static_cast<std::uint32_t>(((tint >> 16) & 0xFF) * light);
            std::uint32_t g = static_cast<std::uint32_t>(((tint >> 8) & 0xFF) * light);
            std::uint32_t b = static_cast<std::uint32_t>((tint & 0xFF) * light);
            if (g == 0xFF && r == 0 && b == 0) g = 0xFE;  // never the transparent colour
            put(image, x, y, r << 16 | g << 8 | b);
        }
    }
    return image;
}

// A five-pointed star on the transparent colour.
Image star() {
    Image image = blank(64, 64, kTransparent);
    const double pi = std::acos(-1.0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            double dx = x - 31.5, dy = y - 31.5;
            // As y grows downwards, straight up is -pi/2; the added quarter turn makes it 0, which
            // puts a point of the star at the top.
            double a = std::atan2(dy, dx) + pi / 2;
            double r = std::hypot(dx, dy);
            // Position within one fifth of the circle, from 0 up to 1. The added 10 * pi is 25
            // whole fifths, so it makes the angle positive for fmod without turning the star.
            double k = std::fmod(a + 10 * pi, 2 * pi / 5) / (2 * pi / 5);
            // The edge is 30 pixels out at a tip, where k is 0, and 14 in the notch, where k is
            // 0.5.
            double edge = 14 + 16 * std::fabs(1 - 2 * k);
            if (r < edge) put(image, x, y, r < edge - 3 ? 0xFFE030 : 0xA07000);
        }
    }
    return image;
}

// A title plate with text in the system font, four times enlarged.
Image plate(const std::string& text) {
    // A character advances 24 pixels: five columns of 4 plus 4 for the shadow. With a margin of 8
    // on each side, "Korvex" gives 6 * 24 + 16 = 160.
    int width = static_cast<int>(text.size()) * 24 + 16;
    Image image = blank(width, 44, 0x203060);
    for (int y = 0; y < 44; ++y) {
        put(image, 0, y, 0xFFFFFF);
        put(image, width - 1, y, 0xFFFFFF);
    }
    for (int x = 0; x < width; ++x) {
        put(image, x, 0, 0xFFFFFF);
        put(image, x, 43, 0xFFFFFF);
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        drawChar(image, 8 + static_cast<int>(i) * 24, 8, text[i], 4, 0xFFF0C0);
    }
    return image;
}

bool save(const std::filesystem::path& path, const Image& image) {
    std::filesystem::create_directories(path.parent_path());
    std::vector<std::uint8_t> bytes = korvex::pic::encodeBmp(image, 24);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // This also catches a file that could not be opened, since writing to a failed stream leaves
    // it failed.
    if (!out) std::fprintf(stderr, "korvex-demo-art: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvex-demo-art GAMEDIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    // The && chain stops at the first picture that fails, so the later ones are then neither drawn
    // nor written.
    bool ok = save(dir / "parts" / "sysfont.bmp", systemFont()) &&
              save(dir / "art" / "back.bmp", background()) &&
              save(dir / "art" / "ball.bmp", ball(0xE04030)) &&
              save(dir / "art" / "blueball.bmp", ball(0x4080F0)) &&
              save(dir / "art" / "star.bmp", star()) &&
              save(dir / "art" / "title.bmp", plate("Korvex"));
    return ok ? 0 : 1;
}
