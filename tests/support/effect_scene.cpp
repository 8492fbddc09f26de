/*
 * Builds a set of frames filled from one seeded generator, and compares two such sets after
 * drawing. The constructor sets up the graphics state, makes the frames in the order of the spec,
 * then paints them, so equal specs give equal bytes. Marks reported during drawing gather in
 * `dirty`. The comparison stops at the first differing pixel and only looks at the marks and the
 * bookkeeping when the pixels agree.
 */
#include "support/effect_scene.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/pixels.h"
#include "script/random.h"

namespace korvex::testing {
namespace {

// Pixel values that the effects treat specially, as raw bytes of a depth.
std::vector<std::uint32_t> specialPixels(const Frame& f) {
    // For 16 bits the values come from the frame's own primary pixels, so its layout must be
    // settled before painting.
    switch (f.bitsPerPixel) {
        case 8: return {255, 0, 254, 1};
        case 16: {
            std::vector<std::uint32_t> v(f.primaryPixels.begin(), f.primaryPixels.end());
            v.push_back(f.primaryPixels[1] | 0x8000);  // blue with the spare bit
            return v;
        }
        case 24: return {0x0000FF, 0x00FF00, 0xFFFFFF, 0x000000, 0xFF0000};
        default:
            return {0x000000FF, 0xAA0000FF, 0x0000FF00, 0xFF00FF00,
                    0x00FFFFFF, 0xFFFFFFFF, 0x80102030, 0x01000000};
    }
}

void paint(Frame& f, std::mt19937& random) {
    std::vector<std::uint32_t> special = specialPixels(f);
    for (std::int32_t y = 0; y < f.height; ++y) {
        for (std::int32_t x = 0; x < f.width; ++x) {
            std::uint8_t* p = f.pixelAddress(x, y);
            // Drawn even when the run below discards it. The sequence of draws fixes the picture
            // for a seed, so an added or moved draw changes what follows.
            std::uint32_t v = random();
            // Runs of one colour now and then, as pictures have them.
            if (x > 0 && random() % 4 == 0) {
                std::memcpy(p, p - f.bytesPerPixel(), static_cast<std::size_t>(f.bytesPerPixel()));
                continue;
            }
            if (random() % 5 == 0) v = special[random() % special.size()];
            for (std::int32_t k = 0; k < f.bytesPerPixel(); ++k)
                p[k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    }
    for (auto& entry : f.palette)
        entry = random();
    // Set after the random fill, which would otherwise overwrite these entries.
    f.palette[7] = 0x000000FF;   // pure blue, flags 0
    f.palette[9] = 0xFF0000FF;   // pure blue, flags set
    f.palette[11] = 0x0000FF00;  // pure green
    f.paletteBase = static_cast<std::int32_t>(random() % 256);
    for (auto& entry : f.remapTable)
        entry = static_cast<std::uint8_t>(random());
}

}  // namespace

void useLayout565(Frame& f) {
    f.redMask = 0xF800, f.greenMask = 0x07E0, f.blueMask = 0x001F;
    // The shifts lift each masked channel to the top of its byte in 0xRRGGBB: 0xF800 << 8 is
    // 0xF80000, 0x07E0 << 5 is 0xFC00.
    f.redShift = 8, f.greenShift = 5, f.blueShift = 3;
    for (std::size_t i = 0; i < kPrimaryColours.size(); ++i)
        f.primaryPixels[i] = f.colourToPixel(kPrimaryColours[i]);
}

EffectScene::EffectScene(const SceneSpec& spec, std::int32_t base) {
    RandomGenerator generator;
    g.ditherMatrix = buildDitherMatrix(generator);
    g.translucencyMode = spec.translucencyMode;
    g.processorHasMmx = spec.mmx;
    g.effectKernels = spec.kernels ? spec.kernels : &portableEffectKernels();
    g.baseFrame = base;
    // Captures `this`, so the scene must stay where it was built; the deleted copy operations keep
    // to that.
    g.markScreenDirty = [this](std::int32_t x, std::int32_t y) { dirty.emplace_back(x, y); };
    std::mt19937 random(spec.seed);
    for (const FrameSpec& s : spec.frames) {
        Frame& frame = f(newFrame(g, s.width, s.height, s.depth, 2));
        // Has to precede paint, which reads the primary pixels.
        if (s.layout565) useLayout565(frame);
        // Frames made with place 2 start with paletteFirst 0, which marks a
        // 32-bit picture with an alpha channel; the others have 256.
        frame.paletteFirst = s.alpha ? 0 : 256;
        frame.paletteCount = 0;
        if (frame.hasPixels()) paint(frame, random);
        frame.pictureName = "picture";
        frame.contentLost = 1;
    }
}

std::vector<std::vector<std::uint8_t>> EffectScene::pixels() const {
    std::vector<std::vector<std::uint8_t>> all;
    // Slots are filled from 0 without gaps, so the first null ends the list.
    for (std::int32_t n = 0; g.frames.get(n); ++n) {
        const Frame& frame = *g.frames.get(n);
        std::size_t bytes =
            frame.hasPixels() ? frame.rowBytes() * static_cast<std::size_t>(frame.height) : 0;
        all.emplace_back(frame.bits, frame.bits + bytes);
    }
    return all;
}

void expectSameScenes(EffectScene& program, EffectScene& reference, std::int32_t base,
                      const std::string& what) {
    auto got = program.pixels(), expected = reference.pixels();
    for (std::size_t n = 0; n < got.size(); ++n) {
        if (got[n] == expected[n]) continue;
        const Frame& frame = program.f(static_cast<std::int32_t>(n));
        std::size_t bytes = static_cast<std::size_t>(frame.bytesPerPixel());
        std::size_t at = 0;
        // Ends because the two buffers differ and, coming from one spec, have the same length.
        while (got[n][at] == expected[n][at])
            ++at;
        // Stored rows run from the bottom up. With 24 bits, width 10 and height 4, byte 47 is
        // pixel 15, stored row 1, hence x 5 and y 4 - 1 - 1 = 2.
        std::size_t pixel = at / bytes, row = pixel / static_cast<std::size_t>(frame.width);
        ADD_FAILURE() << what << ": frame " << n << " differs first at x "
                      << pixel % static_cast<std::size_t>(frame.width) << ", y "
                      << frame.height - 1 - static_cast<std::int32_t>(row) << " (byte "
                      << int{got[n][at]} << " instead of " << int{expected[n][at]} << ")";
        return;
    }
    EXPECT_EQ(program.dirty, reference.dirty) << what;
    const Frame& p = program.f(base);
    const Frame& r = reference.f(base);
    EXPECT_EQ(p.pictureName, r.pictureName) << what;
    EXPECT_EQ(p.contentLost, r.contentLost) << what;
}

}  // namespace korvex::testing
