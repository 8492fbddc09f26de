// Drawing with arbitrary arguments: every primitive and copy on frames of
// every depth, including frames without pixels, must stay inside the frames.
// The input is a sequence of operations, each a selector byte and int32
// arguments.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/rect_copies.h"
#include "graphics/translucency_tables.h"

namespace {

using namespace korvex;

// Mostly small coordinates, sometimes extreme ones.
std::int32_t coordinate(fuzzing::FuzzInput& in) { return in.mostlySmall(64, -16); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    Graphics g;
    g.translucencyMode = in.byte() % 3;
    g.baseFrame = 0;
    g.markScreenDirty = [](std::int32_t, std::int32_t) {};
    const std::int32_t depths[] = {8, 16, 24, 32, 8, 32};
    for (int i = 0; i < 6; ++i) {
        std::int32_t w = in.byte() % 40, h = in.byte() % 40;
        newFrame(g, i == 5 ? -w : w, h, depths[i], in.byte() % 3);
    }
    for (int ops = 0; ops < 64 && !in.empty(); ++ops) {
        std::uint8_t op = in.byte();
        Frame& a = *g.frames.get(op % 6);
        Frame& b = *g.frames.get((op / 6) % 6);
        std::int32_t v[7];
        for (auto& x : v)
            x = coordinate(in);
        auto colour = static_cast<std::uint32_t>(v[6]);
        switch ((op >> 4) % 10) {
            case 0: putPixel(g, a, v[0], v[1], colour); break;
            case 1: line(g, a, v[0], v[1], v[2], v[3], colour); break;
            case 2: fill(g, a, v[0], v[1], v[2], v[3], colour); break;
            case 3: alphaFill(g, a, v[0], v[1], v[2], v[3], colour); break;
            case 4: copy(g, a, v[0], v[1], b, v[2], v[3], v[4], v[5]); break;
            case 5: transparentCopy(g, a, v[0], v[1], b, v[2], v[3], v[4], v[5]); break;
            case 6: invertedCopy(g, a, v[0], v[1], b, v[2], v[3], v[4], v[5]); break;
            case 7: tintedCopy(g, a, v[0], v[1], b, v[2], v[3], v[4], v[5], colour); break;
            case 8:
                a.paletteFirst = v[0], a.paletteCount = v[1], a.paletteBase = v[2] & 0xFF;
                rebuildRemapTable(g, a);
                break;
            case 9: (void)getPixel(a, v[0], v[1]); break;
        }
    }
    return 0;
}
