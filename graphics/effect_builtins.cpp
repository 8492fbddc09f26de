/*
 * Connects script commands to the transition and filter functions. Each handler takes its
 * arguments from the task, looks up its frames by number and calls one effect, but only if every
 * frame was found. The arguments come off before that check, so a command that names a missing
 * frame still consumes all of them. registerEffectBuiltins ties the handlers to their command
 * numbers.
 */
#include "graphics/effect_builtins.h"

#include <array>

#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/transitions.h"
#include "script/accessors.h"

namespace korvex {
namespace {

// The last N integer arguments, in push order.
template <std::size_t N>
std::array<std::int32_t, N> takeInts(ScriptTask& task) {
    std::array<std::int32_t, N> a{};
    // Arguments come off last first, so the array fills from the back: with N = 3 the slots are
    // written in the order 2, 1, 0. Testing k before the decrement lets an unsigned counter still
    // reach slot 0 and then stop.
    for (std::size_t k = N; k-- > 0;)
        a[k] = ngetint(task);
    return a;
}

Frame* frameOf(Graphics& graphics, std::int32_t n) { return graphics.frames.get(n); }

void builtinDissolveFill(Graphics& g, ScriptTask& task) {
    // The names bind in push order, so moving one changes which script argument it receives.
    auto [n, x, y, w, h, colour, low, high] = takeInts<8>(task);
    if (Frame* f = frameOf(g, n)) {
        // The cast keeps the colour's bits: -1 from a script arrives as 0xFFFFFFFF.
        dissolveFill(g, *f, x, y, w, h, static_cast<std::uint32_t>(colour), low, high);
    }
}

void builtinDissolveCopy(Graphics& g, ScriptTask& task) {
    auto [s, sx, sy, d, dx, dy, w, h, low, high] = takeInts<10>(task);
    Frame *source = frameOf(g, s), *destination = frameOf(g, d);
    if (source && destination) {
        dissolveCopy(g, *destination, dx, dy, *source, sx, sy, w, h, low, high);
    }
}

void builtinCrossfade(Graphics& g, ScriptTask& task) {
    // Scripts push both pictures before the destination, while crossfade takes the destination
    // first, so the call below reorders them.
    auto [a, ax, ay, b, bx, by, d, dx, dy, w, h, level] = takeInts<12>(task);
    Frame *fa = frameOf(g, a), *fb = frameOf(g, b), *destination = frameOf(g, d);
    if (fa && fb && destination) {
        crossfade(g, *destination, dx, dy, *fa, ax, ay, *fb, bx, by, w, h, level);
    }
}

void builtinRipple(Graphics& g, ScriptTask& task) {
    auto [a, ax, ay, b, bx, by, d, dx, dy, w, h, wavelength, band, position] = takeInts<14>(task);
    Frame *fa = frameOf(g, a), *fb = frameOf(g, b), *destination = frameOf(g, d);
    if (fa && fb && destination) {
        ripple(g, *destination, dx, dy, *fa, ax, ay, *fb, bx, by, w, h, wavelength, band, position);
    }
}

void builtinMaskFade(Graphics& g, ScriptTask& task) {
    auto [a, ax, ay, b, bx, by, m, mx, my, d, dx, dy, w, h, offset, phase] = takeInts<16>(task);
    Frame *fa = frameOf(g, a), *fb = frameOf(g, b), *mask = frameOf(g, m),
          *destination = frameOf(g, d);
    if (fa && fb && mask && destination) {
        maskFade(g, *destination, dx, dy, *fa, ax, ay, *fb, bx, by, *mask, mx, my, w, h, offset,
                 phase);
    }
}

void builtinBlur(Graphics& g, ScriptTask& task) {
    auto [s, sx, sy, d, dx, dy, w, h] = takeInts<8>(task);
    Frame *source = frameOf(g, s), *destination = frameOf(g, d);
    if (source && destination) blur(g, *destination, dx, dy, *source, sx, sy, w, h);
}

void builtinAlphaCopy(Graphics& g, ScriptTask& task) {
    auto [s, sx, sy, d, dx, dy, w, h, opacity] = takeInts<9>(task);
    Frame *source = frameOf(g, s), *destination = frameOf(g, d);
    if (source && destination) alphaCopy(g, *destination, dx, dy, *source, sx, sy, w, h, opacity);
}

void builtinStretch(Graphics& g, ScriptTask& task) {
    // Source and destination carry separate sizes here, where the other copies share one w and h.
    auto [s, sx, sy, sw, sh, d, dx, dy, dw, dh] = takeInts<10>(task);
    Frame *source = frameOf(g, s), *destination = frameOf(g, d);
    if (source && destination) stretch(g, *destination, dx, dy, dw, dh, *source, sx, sy, sw, sh);
}

void builtinMosaic(Graphics& g, ScriptTask& task) {
    auto [s, sx, sy, d, dx, dy, w, h, size, kind] = takeInts<10>(task);
    Frame *source = frameOf(g, s), *destination = frameOf(g, d);
    if (source && destination) mosaic(g, *destination, dx, dy, *source, sx, sy, w, h, size, kind);
}

void builtinDisplace(Graphics& g, ScriptTask& task) {
    auto [s, sx, sy, m, mx, my, d, dx, dy, w, h, strength] = takeInts<12>(task);
    Frame *source = frameOf(g, s), *map = frameOf(g, m), *destination = frameOf(g, d);
    if (source && map && destination) {
        displace(g, *destination, dx, dy, *source, sx, sy, *map, mx, my, w, h, strength);
    }
}

void builtinSubpixelCopy(Graphics& g, ScriptTask& task) {
    // Reals and integers are mixed, so the arguments are taken piecewise, in strict reverse of the
    // push order: source, sx, sy, d, dx, dy, w, h, gamma. Reordering these reads would hand values
    // to the wrong parameters.
    float gamma = ngetreal(task);
    auto [d, dx, dy, w, h] = takeInts<5>(task);
    float sy = ngetreal(task);
    float sx = ngetreal(task);
    // The source number was pushed first and so comes off last, even when the destination turns
    // out to be missing.
    Frame *source = frameOf(g, ngetint(task)), *destination = frameOf(g, d);
    if (source && destination) subpixelCopy(g, *destination, dx, dy, *source, sx, sy, w, h, gamma);
}

}  // namespace

// The numbers must stay in step with the list in the header. They have gaps: 0x211, 0x214, 0x217
// and 0x21A get no handler here.
void registerEffectBuiltins(BuiltinTable& table, Graphics& graphics) {
    table.add<builtinDissolveFill>(0x20D, graphics);
    table.add<builtinDissolveCopy>(0x20E, graphics);
    table.add<builtinCrossfade>(0x20F, graphics);
    table.add<builtinBlur>(0x210, graphics);
    table.add<builtinAlphaCopy>(0x212, graphics);
    table.add<builtinRipple>(0x213, graphics);
    table.add<builtinStretch>(0x215, graphics);
    table.add<builtinMosaic>(0x216, graphics);
    table.add<builtinMaskFade>(0x218, graphics);
    table.add<builtinDisplace>(0x219, graphics);
    table.add<builtinSubpixelCopy>(0x21B, graphics);
}

}  // namespace korvex
