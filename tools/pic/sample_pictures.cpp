/*
 * Paints images pixel by pixel from position formulas and a seeded generator, so equal inputs give
 * the same image on repeated runs. Each pixel gets a base value from the region it lies in, then
 * perhaps a random change, and is stored row by row. Both painters share the stroke pattern, which
 * depends only on position and seed and takes nothing from the generator. The number of draws
 * varies with earlier results, so an added draw shifts the noise of all later pixels.
 */
#include "tools/pic/sample_pictures.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace korvex::pic {
namespace {

// Components are clamped so that they cannot spill into a neighbouring byte; the top byte stays
// zero, free for alpha.
std::uint32_t rgb(int r, int g, int b) {
    return std::uint32_t(std::clamp(r, 0, 255)) << 16 | std::uint32_t(std::clamp(g, 0, 255)) << 8 |
           std::uint32_t(std::clamp(b, 0, 255));
}

// Strokes of a blocky script: short horizontal and vertical bars in cells.
bool strokeAt(int x, int y, std::uint32_t seed) {
    const int cellX = x / 12, cellY = y / 16, inX = x % 12, inY = y % 16;
    // One hash per 12 by 16 cell, whose low four bits switch the four bars. With seed 1, cell (1,
    // 0) has low bits 1100, so the lower horizontal bar and the left vertical bar show.
    const std::uint32_t h =
        (std::uint32_t(cellX) * 73856093u) ^ (std::uint32_t(cellY) * 19349663u) ^ seed;
    // Two empty columns and two empty rows keep neighbouring cells apart.
    if (inX >= 10 || inY >= 14) return false;
    const bool bar1 = (h & 1) && inY >= 3 && inY <= 4;
    const bool bar2 = (h & 2) && inX >= 4 && inX <= 5;
    const bool bar3 = (h & 4) && inY >= 9 && inY <= 10;
    const bool bar4 = (h & 8) && inX >= 1 && inX <= 2 && inY >= 6;
    return bar1 || bar2 || bar3 || bar4;
}

}  // namespace

Image samplePicture(const SampleOptions& o) {
    Image image;
    image.width = o.width;
    image.height = o.height;
    image.alpha = o.alpha;
    image.colours.resize(image.size());
    std::mt19937 random(o.seed);
    const double cx = o.width * 0.7, cy = o.height * 0.35,
                 radius = std::min(o.width, o.height) / 5.0;
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            std::uint32_t c;
            const double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
            // The disc is tested first, so it covers whatever region lies behind it.
            if (d < radius) {  // a shaded disc
                const int shade = int(200 - 120 * d / radius - dx * 0.3);
                c = rgb(shade + 40, shade, shade / 2);
            } else if (y < o.height / 2) {  // sky gradient
                c = rgb(40 + 80 * y / std::max(1, o.height), 90 + 100 * y / std::max(1, o.height),
                        230 - x / 8);
            } else if (x < o.width / 3) {  // a flat panel with a border
                const bool border = x < 4 || y < o.height / 2 + 4 || x >= o.width / 3 - 4;
                c = border ? rgb(250, 240, 200) : rgb(30, 30, 60);
                if (!border && strokeAt(x, y, o.seed)) c = rgb(255, 255, 255);
            } else {  // ground: two-tone stripes
                c = ((x / 40 + y / 30) & 1) ? rgb(90, 140, 60) : rgb(80, 130, 55);
            }
            // Noise has to come before alpha, because rgb returns a zero top byte. The change is
            // -4 to 4, with green moved the opposite way.
            if (int(random() % 100) < o.noisePercent) {
                const int n = int(random() % 9) - 4;
                c = rgb(int((c >> 16) & 0xFF) + n, int((c >> 8) & 0xFF) - n, int(c & 0xFF) + n);
            }
            if (o.alpha) {  // opaque in the middle, fading towards the edges, clear corners
                const int edge = std::min({x, y, o.width - 1 - x, o.height - 1 - y});
                // Alpha grows by 16 per pixel from the nearest edge: 0 on the edge, 240 at
                // distance 15, 255 from 16 on.
                const int a = std::clamp(edge * 16, 0, 255);
                c |= std::uint32_t(a) << 24;
            }
            image.colours[std::size_t(y) * std::size_t(o.width) + std::size_t(x)] = c;
        }
    }
    return image;
}

Image sampleIndexedPicture(int width, int height, std::uint32_t seed) {
    Image image;
    image.width = width;
    image.height = height;
    image.indexed = true;
    image.indices.resize(image.size());
    // Entries from 240 up are not set here, and the indices chosen below all stay under 240.
    for (int i = 0; i < 240; ++i)
        image.palette[i] = rgb(i, 255 - i, (i * 7) & 0xFF);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int index;
            // The sky starts at index 16 and reaches at most 47: row 239 of 480 gives 16 + 31.
            if (y < height / 2)
                index = 16 + y * 64 / std::max(1, height);
            else if (strokeAt(x, y, seed))
                index = 239;
            else
                index = ((x / 20) & 1) ? 200 : 201;
            if (random() % 100 < 3) index = int(random() % 240);
            image.indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                std::uint8_t(index);
        }
    }
    return image;
}

}  // namespace korvex::pic
