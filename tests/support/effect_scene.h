#pragma once
// Random frames for the effect tests: a set of frames of chosen depths and
// layouts, filled with random pixels among which the colours the effects
// treat specially (pure blue and green, primaries, index 255, alpha bytes)
// occur often. Two scenes made from the same description hold the same
// pixels, so that the program and the reference can each draw into one.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/graphics.h"

namespace korvex::testing {

struct FrameSpec {
    std::int32_t width, height, depth;
    bool layout565 = false;  // a 16-bit frame with 5-6-5 masks
    bool alpha = false;      // a 32-bit picture with an alpha channel
};

struct SceneSpec {
    std::vector<FrameSpec> frames;
    std::uint32_t seed = 1;
    std::int32_t translucencyMode = 2;
    bool mmx = false;
    const EffectKernels* kernels = nullptr;  // the portable set when null
};

// The frames of a spec in slots 0.., with the dither matrix built and every
// dirty mark of frame `base` recorded.
class EffectScene {
public:
    EffectScene(const SceneSpec& spec, std::int32_t base);
    EffectScene(const EffectScene&) = delete;
    EffectScene& operator=(const EffectScene&) = delete;

    Graphics g;
    std::vector<std::pair<std::int32_t, std::int32_t>> dirty;
    Frame& f(std::int32_t n) { return *g.frames.get(n); }
    // Every frame's pixel bytes.
    std::vector<std::vector<std::uint8_t>> pixels() const;
};

// Makes the frame a 16-bit one with 5-6-5 masks and the shifts and primary
// pixels that go with them.
void useLayout565(Frame& frame);

// Runs program(scene) and reference(scene) on two scenes of one spec and
// expects the same pixels in every frame, the same dirty marks and the same
// bookkeeping of the destination `base`.
template <class Program, class Reference>
void expectSameAsReference(const SceneSpec& spec, std::int32_t base, Program program,
                           Reference reference, const std::string& what);

// --- implementation ---

void expectSameScenes(EffectScene& program, EffectScene& reference, std::int32_t base,
                      const std::string& what);

template <class Program, class Reference>
void expectSameAsReference(const SceneSpec& spec, std::int32_t base, Program program,
                           Reference reference, const std::string& what) {
    EffectScene p(spec, base), r(spec, base);
    program(p);
    reference(r);
    expectSameScenes(p, r, base, what);
}

}  // namespace korvex::testing
