#pragma once
// Made-up pictures that look like game art, for the tests, the benchmarks and
// the fuzz seeds: a sky gradient, flat panels, text-like strokes, a shaded
// disc and a little noise; optionally an alpha channel with soft edges.
#include <cstdint>

#include "tools/pic/image.h"

namespace korvex::pic {

struct SampleOptions {
    int width = 640;
    int height = 480;
    bool alpha = false;
    int noisePercent = 3;  // share of pixels with small random changes
    std::uint32_t seed = 1;
};

Image samplePicture(const SampleOptions& options);

// An indexed picture of the same kind: 240 colours, palette flags 0.
Image sampleIndexedPicture(int width, int height, std::uint32_t seed);

}  // namespace korvex::pic
