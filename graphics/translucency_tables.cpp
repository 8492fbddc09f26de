#include "graphics/translucency_tables.h"

#include <cstdint>

#include "graphics/graphics.h"

namespace korvex {
namespace {

constexpr std::int32_t kNoMatchDistance = 0x30000;

std::int32_t square(std::int32_t v) { return v * v; }

std::int32_t colourDistance(std::uint32_t a, std::uint32_t b) {
    return square(entryBlue(a) - entryBlue(b)) + square(entryGreen(a) - entryGreen(b)) +
           square(entryRed(a) - entryRed(b));
}

// Translucent colour k mixed in eighths: 1, 2, 4, 6 for k in 0-7, 8-15, 16-23, 24-31.
std::int32_t blendWeight(std::int32_t k) {
    std::int32_t w = 2 * (k / 8);
    return w == 0 ? 1 : w;
}

// Whether system entry p differs from its snapshot s: in its flags, or in
// its colour while it is a free (flags 0) entry.
bool entryChanged(std::uint32_t p, std::uint32_t s) {
    if (entryFlags(p) != entryFlags(s)) return true;
    return entryFlags(p) == 0 && (p & 0xFFFFFF) != (s & 0xFFFFFF);
}

// The free system entry 1..254 nearest to s mixed over destination d in
// the weight's eighths; 0 when none is nearer than the start distance.
std::uint8_t nearestBlend(const SystemPalette& palette, std::uint32_t d, std::uint32_t s,
                          std::int32_t w) {
    auto mix = [&](std::uint8_t dc, std::uint8_t sc) { return (dc * (8 - w) + sc * w) / 8; };
    std::int32_t mb = mix(entryBlue(d), entryBlue(s));
    std::int32_t mg = mix(entryGreen(d), entryGreen(s));
    std::int32_t mr = mix(entryRed(d), entryRed(s));
    std::int32_t best = kNoMatchDistance;
    std::uint8_t result = 0;
    for (int e = 1; e <= 254; ++e) {
        std::uint32_t entry = palette.entries[e];
        if (entryFlags(entry) != 0) continue;
        std::int32_t distance = square(entryBlue(entry) - mb) + square(entryGreen(entry) - mg) +
                                square(entryRed(entry) - mr);
        if (distance < best) best = distance, result = static_cast<std::uint8_t>(e);
    }
    return result;
}

}  // namespace

void rebuildRemapTable(const Graphics& graphics, Frame& frame) {
    if (graphics.translucencyMode == 2) return;
    const auto& system = graphics.systemPalette.entries;
    auto first = static_cast<std::int64_t>(frame.paletteFirst);
    std::int64_t end = first + frame.paletteCount;
    for (std::uint32_t k = 0; k < 32; ++k) {
        std::uint32_t index = static_cast<std::uint32_t>(frame.paletteCount) +
                              static_cast<std::uint32_t>(frame.paletteFirst) + k;
        std::uint32_t target = frame.palette[index & 0xFF];
        std::int32_t best = kNoMatchDistance;
        auto result = static_cast<std::uint8_t>(frame.paletteFirst == 0 ? 1 : frame.paletteFirst);
        // Entry 0 and entries outside the palette are never candidates.
        for (std::int64_t e = first < 1 ? 1 : first; e < end && e < 256; ++e) {
            std::uint32_t entry = system[static_cast<std::size_t>(e)];
            if (entryFlags(entry) != 0) continue;
            std::int32_t distance = colourDistance(entry, target);
            if (distance < best) best = distance, result = static_cast<std::uint8_t>(e);
        }
        frame.remapTable[k] = result;
    }
}

void refreshBlendTable(Graphics& graphics, Frame& frame) {
    SystemPalette& palette = graphics.systemPalette;
    if (!palette.changed && frame.blendTableState == 3) return;
    palette.changed = false;
    bool full = false;
    for (int i = 1; i <= 254; ++i) {
        if (entryChanged(palette.entries[i], frame.paletteSnapshot[i])) {
            frame.paletteSnapshot[i] = palette.entries[i];
            full = true;
        }
    }
    for (std::int32_t k = 0; k < 32; ++k) {
        std::uint32_t s = frame.palette[static_cast<std::uint32_t>(frame.paletteBase + k) & 0xFF];
        if (s == 0x0000FF00) continue;  // pure green: the row stays as it is
        std::int32_t w = blendWeight(k);
        for (int d = 1; d <= 254; ++d) {
            std::uint32_t p = palette.entries[d];
            if (full || entryFlags(p) != 0) frame.blendTable[k][d] = nearestBlend(palette, p, s, w);
        }
    }
    frame.blendTableState = 3;
}

}  // namespace korvex
