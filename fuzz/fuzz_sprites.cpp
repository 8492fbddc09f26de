// Composition with arbitrary sprites: any position, size, source rectangle,
// flags, angle, layer offsets and wave on screens and frames of every depth
// (frames without pixels included) must stay inside the pictures. The input
// is a screen, then sprites, each a frame selector and int32 fields.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "graphics/display_list.h"
#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "platform/platform.h"
#include "shell/runtime.h"

namespace {

using namespace korvex;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t word() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    // Mostly small values, sometimes extreme ones.
    std::int32_t int32() {
        std::uint32_t v = word();
        return (v & 0x80000000u) ? static_cast<std::int32_t>(v)
                                 : static_cast<std::int32_t>(v % 96) - 32;
    }
    float real() {
        std::uint32_t v = word();
        if (v & 1) {
            float f;
            std::memcpy(&f, &v, 4);
            return f;  // any bit pattern: NaN, infinities, huge values
        }
        return static_cast<float>(static_cast<std::int32_t>(v >> 1) % 2000) / 300.0f;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The engine only carries the redraw flag and the window title here.
Runtime& runtime() {
    static std::ostringstream diagnostics;
    static Runtime r(platform::makeHeadlessPlatform(diagnostics), ".");
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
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
        offset = {in.int32(), in.int32()};
    WaveSettings& wave = g.composition.wave;
    if (in.byte() % 4 == 0) {
        wave.amplitude = in.int32();
        wave.firstRow = in.int32();
        wave.endRow = in.int32();
        wave.rowPhase = in.real();
        wave.timeFrequency = in.real();
        wave.envelopeFrequency = in.real();
    }
    for (std::int32_t n = 0; n < screen.spriteCount() && !in.empty(); ++n) {
        Sprite& s = *screen.sprite(n);
        s.inUse = 1;
        s.frameSlot = in.byte() % 8;  // some slots are empty
        s.srcX = in.int32(), s.srcY = in.int32(), s.srcW = in.int32(), s.srcH = in.int32();
        s.flags = in.byte();
        s.x = in.int32(), s.y = in.int32(), s.w = in.int32(), s.h = in.int32();
        s.angle = in.byte() % 3 == 0 ? in.real() : 0.0f;
        std::int32_t priority = in.byte() % 5;
        if (priority > 0) insertSprite(screen, s, priority), s.priority = priority;
    }
    updateBaseFrame(g);
    engine.redrawRequest = in.byte() & 1;
    compose(g, engine, in.word());
    std::string text(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
    drawText(g, in.int32(), in.int32(), text);
    return 0;
}
