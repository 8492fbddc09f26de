// Every transition and filter with arbitrary arguments on small frames of
// every depth (16-bit ones in both layouts, 32-bit ones with and without an
// alpha channel, and frames without pixels), with every set of row loops
// this processor runs: all must stay inside the frames. The input is a
// header (translucency mode, MMX, row loops, frame sizes) and then a
// sequence of operations, each a selector byte, three frame bytes and int32
// arguments.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "graphics/effect_kernels.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/transitions.h"
#include "script/random.h"

namespace {

using namespace korvex;

constexpr int kFrames = 8;

// Mostly small coordinates and sizes, sometimes extreme ones.
std::int32_t argument(fuzzing::FuzzInput& in) { return in.mostlySmall(80, -20); }

// Levels, offsets and opacities: mostly around their useful ranges.
std::int32_t level(fuzzing::FuzzInput& in) { return in.mostlySmall(700, -200); }

// A real from a word: mostly a small fraction, sometimes any bit pattern
// (NaN and infinities among them).
double real(fuzzing::FuzzInput& in) {
    std::uint32_t bits = in.word();
    if (bits & 0x80000000u) {
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    return static_cast<double>(bits % 4000) / 37.0 - 20.0;
}

void makeFrames(Graphics& g, fuzzing::FuzzInput& in) {
    const std::int32_t depths[kFrames] = {8, 16, 24, 32, 16, 32, 8, 32};
    for (int i = 0; i < kFrames; ++i) {
        std::int32_t w = in.byte() % 40, h = in.byte() % 24;
        Frame& f = *g.frames.get(newFrame(g, i == 7 ? -w : w, h, depths[i], 1));
        if (i == 4) {
            // 5-6-5, as a display surface would have it.
            f.redMask = 0xF800, f.greenMask = 0x07E0, f.blueMask = 0x001F;
            f.redShift = 8, f.greenShift = 5, f.blueShift = 3;
            for (std::size_t k = 0; k < kPrimaryColours.size(); ++k)
                f.primaryPixels[k] = f.colourToPixel(kPrimaryColours[k]);
        }
        if (i == 5) f.paletteFirst = f.paletteCount = 0;  // a picture with alpha
        for (std::size_t b = 0;
             f.hasPixels() && b < f.rowBytes() * static_cast<std::size_t>(f.height); ++b)
            f.bits[b] = static_cast<std::uint8_t>(b * 37 + i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    Graphics g;
    RandomGenerator random;
    g.ditherMatrix = buildDitherMatrix(random);
    g.translucencyMode = in.byte() % 3;
    g.processorHasMmx = (in.byte() & 1) != 0;
    const EffectKernels* sets[4];
    std::int32_t count = availableEffectKernels(sets, 4);
    g.effectKernels = sets[in.byte() % count];
    g.baseFrame = 0;
    g.markScreenDirty = [](std::int32_t, std::int32_t) {};
    makeFrames(g, in);
    for (int ops = 0; ops < 48 && !in.empty(); ++ops) {
        std::uint8_t op = in.byte();
        Frame& d = *g.frames.get(in.byte() % kFrames);
        Frame& a = *g.frames.get(in.byte() % kFrames);
        Frame& b = *g.frames.get(in.byte() % kFrames);
        std::int32_t v[12];
        for (auto& x : v)
            x = argument(in);
        std::int32_t l1 = level(in), l2 = level(in);
        switch (op % 11) {
            case 0:
                dissolveFill(g, d, v[0], v[1], v[2], v[3], static_cast<std::uint32_t>(v[4]), v[5],
                             v[6]);
                break;
            case 1: dissolveCopy(g, d, v[0], v[1], a, v[2], v[3], v[4], v[5], v[6], v[7]); break;
            case 2:
                crossfade(g, d, v[0], v[1], a, v[2], v[3], b, v[4], v[5], v[6], v[7], l1);
                break;
            case 3: {
                Frame& mask = *g.frames.get(in.byte() % kFrames);
                maskFade(g, d, v[0], v[1], a, v[2], v[3], b, v[4], v[5], mask, v[6], v[7], v[8],
                         v[9], l1, l2);
                break;
            }
            case 4:
                ripple(g, d, v[0], v[1], a, v[2], v[3], b, v[4], v[5], v[6], v[7], v[8], v[9], l1);
                break;
            case 5: blur(g, d, v[0], v[1], a, v[2], v[3], v[4], v[5]); break;
            case 6: alphaCopy(g, d, v[0], v[1], a, v[2], v[3], v[4], v[5], l1); break;
            case 7: stretch(g, d, v[0], v[1], v[2], v[3], a, v[4], v[5], v[6], v[7]); break;
            case 8: mosaic(g, d, v[0], v[1], a, v[2], v[3], v[4], v[5], v[6] % 12, v[7] % 5); break;
            case 9:
                displace(g, d, v[0], v[1], a, v[2], v[3], b, v[4], v[5], v[6], v[7], v[8]);
                break;
            case 10:
                subpixelCopy(g, d, v[0], v[1], a, real(in), real(in), v[2], v[3], real(in));
                break;
        }
    }
    return 0;
}
