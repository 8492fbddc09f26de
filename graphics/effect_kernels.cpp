/*
 * Describes how frames store their pixels and picks the row loops that suit the processor. The row
 * loops use isPlain555 to decide whether a 16-bit vector path applies, and chooseEffectKernels
 * depends on availableEffectKernels listing its sets from slowest to fastest.
 */
#include "graphics/effect_kernels.h"

#include <algorithm>

#include "graphics/frame.h"

namespace korvex {

PixelLayout layoutOf(const Frame& frame) {
    PixelLayout l;
    l.bytes = frame.bytesPerPixel();
    l.redMask = frame.redMask, l.greenMask = frame.greenMask, l.blueMask = frame.blueMask;
    l.redShift = frame.redShift, l.greenShift = frame.greenShift, l.blueShift = frame.blueShift;
    std::copy(frame.primaryPixels.begin(), frame.primaryPixels.end(), l.primaryPixels);
    return l;
}

bool sameLayout(const Frame& a, const Frame& b) {
    // Primary pixels are not compared, so frames that differ only there still count as alike.
    return a.bitsPerPixel == b.bitsPerPixel && a.redMask == b.redMask &&
           a.greenMask == b.greenMask && a.blueMask == b.blueMask && a.redShift == b.redShift &&
           a.greenShift == b.greenShift && a.blueShift == b.blueShift;
}

bool isPlain555(const PixelLayout& l) {
    // The index adds 1 for blue, 2 for red and 4 for green: entry 6 is 0x7C00 | 0x03E0 = 0x7FE0,
    // yellow.
    static const std::uint32_t primaries[8] = {0x0000, 0x001F, 0x7C00, 0x7C1F,
                                               0x03E0, 0x03FF, 0x7FE0, 0x7FFF};
    if (l.bytes != 2 || l.redMask != 0x7C00 || l.greenMask != 0x03E0 || l.blueMask != 0x001F ||
        l.redShift != 9 || l.greenShift != 6 || l.blueShift != 3) {
        return false;
    }
    return std::equal(primaries, primaries + 8, l.primaryPixels);
}

std::int32_t availableEffectKernels(const EffectKernels* sets[], std::int32_t capacity) {
    std::int32_t count = 0;
    auto add = [&](const EffectKernels* set) {
        // A null set, or one that finds no room, is skipped silently; capacity 1 leaves just the
        // plain set.
        if (set && count < capacity) sets[count++] = set;
    };
    add(&portableEffectKernels());
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) add(avx2EffectKernels());
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) {
        add(avx512EffectKernels());
    }
#endif
    return count;
}

const EffectKernels& chooseEffectKernels() {
    const EffectKernels* sets[4];
    std::int32_t count = availableEffectKernels(sets, 4);
    // The plain set is added unconditionally, so count is at least 1 here.
    return *sets[count - 1];
}

}  // namespace korvex
