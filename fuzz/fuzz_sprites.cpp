// Composition with arbitrary sprites: any position, size, source rectangle,
// flags, angle, layer offsets and wave on screens and frames of every depth
// (frames without pixels included) must stay inside the pictures. The input
// is a screen, then sprites, each a frame selector and int32 fields.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "fuzz/fuzz_input.h"
#include "graphics/display_list.h"
#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "platform/platform.h"
#include "shell/runtime.h"

namespace {

using namespace korvex;

// Mostly small values, sometimes extreme ones.
std::int32_t value(fuzzing::FuzzInput& in) { return in.mostlySmall(96, -32); }

float real(fuzzing::FuzzInput& in) {
    std::uint32_t v = in.word();
    if (v & 1) {
        float f;
        std::memcpy(&f, &v, 4);
        return f;  // any bit pattern: NaN, infinities, huge values
    }
    return static_cast<float>(static_cast<std::int32_t>(v >> 1) % 2000) / 300.0f;
}

// The engine only carries the redraw flag and the window title here.
Runtime& runtime() {
    static std::ostringstream diagnostics;
    static Runtime r(platform::makeHeadlessPlatform(diagnostics), ".");
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    Engine& engine = runtime().engine();
    Graphics g;
    const std::int32_t depths[] = {8, 16, 24, 32};
    g.translucencyMode = in.byte() % 3;
    Screen& screen = makeScreen(g, engine, in.byte() % 48, in.byte() % 48, depths[in.byte() % 4],
                                in.byte() % 12);
    for (int i = 0; i < 5; ++i) {
        std::int32_t w = in.byte() % 40, h = in.byte() % 40;
        newFrame(g, i == 4 ? -w : w, h, depths[in.byte() % 4], 2);
    }
    for (auto& offset : g.composition.layerOffsets)
        offset = {value(in), value(in)};
    WaveSettings& wave = g.composition.wave;
    if (in.byte() % 4 == 0) {
        wave.amplitude = value(in);
        wave.firstRow = value(in);
        wave.endRow = value(in);
        wave.rowPhase = real(in);
        wave.timeFrequency = real(in);
        wave.envelopeFrequency = real(in);
    }
    for (std::int32_t n = 0; n < screen.spriteCount() && !in.empty(); ++n) {
        Sprite& s = *screen.sprite(n);
        s.inUse = 1;
        s.frameSlot = in.byte() % 8;  // some slots are empty
        s.srcX = value(in), s.srcY = value(in), s.srcW = value(in), s.srcH = value(in);
        s.flags = in.byte();
        s.x = value(in), s.y = value(in), s.w = value(in), s.h = value(in);
        s.angle = in.byte() % 3 == 0 ? real(in) : 0.0f;
        std::int32_t priority = in.byte() % 5;
        if (priority > 0) insertSprite(screen, s, priority), s.priority = priority;
    }
    updateBaseFrame(g);
    engine.redrawRequest = in.byte() & 1;
    compose(g, engine, in.word());
    std::string text(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
    drawText(g, value(in), value(in), text);
    return 0;
}
