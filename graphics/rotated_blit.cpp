/*
 * Draws a scaled and rotated rectangle by walking the destination and looking up the source pixel
 * for each point, which leaves no holes. rotatedBlit checks the input with drawable, locks both
 * frames, gets the fixed-point steps from rotationFor and then advances the source position by
 * additions.
 */
#include "graphics/rotated_blit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/pixels.h"
#include "graphics/sprite_blit_rules.h"

namespace korvex {

// Divides by to.w and to.h, so both must be non-zero; rotatedBlit makes sure of it through
// drawable.
Rotation rotationFor(BlitRect to, BlitRect from, float angle) {
    Rotation t{};
    t.C = static_cast<std::int64_t>(std::trunc(std::cos(-static_cast<double>(angle)) * 1024));
    t.S = static_cast<std::int64_t>(std::trunc(std::sin(-static_cast<double>(angle)) * 1024));
    t.hw = to.w / 2, t.hh = to.h / 2, t.hsw = from.w / 2, t.hsh = from.h / 2;
    // Two corners are enough, because the opposite ones differ in sign alone.
    t.ex = std::max(std::abs((t.hw * t.C - t.hh * t.S) / 1024),
                    std::abs((t.hw * t.C + t.hh * t.S) / 1024));
    t.ey = std::max(std::abs((t.hh * t.C + t.hw * t.S) / 1024),
                    std::abs((t.hw * t.S - t.hh * t.C) / 1024));
    // Multiplying first keeps the fraction: at angle 0 a source 32 wide drawn 64 wide gives 1024 *
    // 32 / 64 = 512, half a source pixel per column.
    t.a = t.C * from.w / to.w;
    t.c = t.S * from.w / to.w;
    t.b = t.S * from.h / to.h;
    t.d = t.C * from.h / to.h;
    return t;
}

namespace {

bool drawable(BlitRect to, BlitRect from, float angle) {
    auto fits = [](std::int64_t v) { return v >= -kMaxRotatedSize && v <= kMaxRotatedSize; };
    return to.w > 0 && to.h > 0 && std::isfinite(angle) && fits(to.w) && fits(to.h) &&
           fits(from.w) && fits(from.h);
}

}  // namespace

void rotatedBlit(Frame& screen, const Frame& source, BlitRect to, BlitRect from, float angle,
                 std::int32_t mode) {
    if (!drawable(to, from, angle)) return;
    FrameLock screenLock(screen), sourceLock(source);
    if (!screenLock || !sourceLock) return;
    const Rotation t = rotationFor(to, from, angle);
    // The centre, and the columns q and rows r around it that stay on the screen.
    std::int64_t cx = to.x + t.hw, cy = to.y + t.hh;
    // Example: cx 10 with ex 32 starts at column -10, screen x 0. Off the screen, left reaches
    // right and the loop does not run.
    std::int64_t left = std::max(-t.ex, -cx), right = std::min(t.ex, screen.width - cx);
    std::int64_t top = std::max(-t.ey, -cy), bottom = std::min(t.ey, screen.height - cy);
    bool converting = source.bitsPerPixel != screen.bitsPerPixel;
    std::uint32_t key = screen.primaryPixels[4];
    // Starts at the clipped corner, so columns and rows cut away still count in the source
    // position.
    std::int64_t rowU = t.a * left - t.c * top, rowV = t.b * left + t.d * top;
    for (std::int64_t r = top; r < bottom; ++r, rowU -= t.c, rowV += t.d) {
        std::int64_t u = rowU, v = rowV;
        for (std::int64_t q = left; q < right; ++q, u += t.a, v += t.b) {
            // A shift would not do the same: -1 / 1024 is 0, but -1 >> 10 is -1.
            std::int64_t su = u / 1024, sv = v / 1024;
            // A source narrower or lower than 2 has a half size of 0 or less, so each pixel is
            // skipped.
            if (su < -t.hsw || su >= t.hsw || sv < -t.hsh || sv >= t.hsh) continue;
            std::int64_t px = from.x + t.hsw + su, py = from.y + t.hsh + sv;
            // The source rectangle itself is not clipped, so it may reach past the frame.
            if (px < 0 || px >= source.width || py < 0 || py >= source.height) continue;
            auto dx = static_cast<std::int32_t>(cx + q), dy = static_cast<std::int32_t>(cy + r);
            auto sx = static_cast<std::int32_t>(px), sy = static_cast<std::int32_t>(py);
            // The mode has no effect on this path.
            if (converting) {
                std::uint32_t colour = getPixel(source, sx, sy);
                if (colour != kTransparentColour) putPixelRaw(screen, dx, dy, colour);
            } else {
                storePixel<BlitKind::rotated>(screen.pixelAddress(dx, dy),
                                              source.pixelAddress(sx, sy), screen.bitsPerPixel,
                                              mode, source, key);
            }
        }
    }
}

}  // namespace korvex
