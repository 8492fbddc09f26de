// The composition pass: the display list drawn into the screen picture, the
// base sprite opaque and every other sprite over it.
#include <algorithm>
#include <cmath>

#include "graphics/graphics.h"
#include "graphics/rotated_blit.h"
#include "graphics/sprite_blit_rules.h"
#include "graphics/sprite_blits.h"
#include "graphics/sprite_placement.h"
#include "graphics/translucency_tables.h"
#include "graphics/wide_math.h"
#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/engine.h"

namespace korvex {
namespace {

// A sprite at its screen position: its own place plus layer offset 0, and
// offsets 1 and 2 when its flags ask for them.
Placement placementOf(const CompositionSettings& settings, const Sprite& s) {
    const auto& offsets = settings.layerOffsets;
    Placement p{s.x, s.y, s.w, s.h, s.srcX, s.srcY, s.srcW, s.srcH, s.flags, s.angle};
    p.x += offsets[0].x, p.y += offsets[0].y;
    if (s.flags & kSpriteLayer1) p.x += offsets[1].x, p.y += offsets[1].y;
    if (s.flags & kSpriteLayer2) p.x += offsets[2].x, p.y += offsets[2].y;
    return p;
}

constexpr std::int64_t kMaxWaveRows = 1 << 16;

// The base sprite rippled: each destination row r drawn as a strip of its
// own, shifted sideways by the wave at time t (seconds).
void drawWave(const CompositionSettings& settings, Frame& screen, const Frame& frame,
              const Sprite& base, double t) {
    const WaveSettings& wave = settings.wave;
    const Placement placed = placementOf(settings, base);
    if (placed.h <= 0) return;
    // Without wrapping, rows off the screen draw nothing. A sprite taller
    // than kMaxWaveRows is rippled in its first kMaxWaveRows rows only, so
    // that a damaged height cannot stall the composition.
    std::int64_t first = 0, end = std::min<std::int64_t>(placed.h, kMaxWaveRows);
    if (!(placed.flags & kSpriteWrapX)) {
        first = std::max<std::int64_t>(first, -placed.y);
        end = std::min<std::int64_t>(end, screen.height - placed.y);
    }
    double envelope = std::cos(wave.envelopeFrequency * t);
    for (std::int64_t r = first; r < end; ++r) {
        std::int32_t offset = 0;
        if (r >= wave.firstRow && r < wave.endRow) {
            double phase = wave.timeFrequency * t + static_cast<double>(r) * wave.rowPhase;
            offset = truncToInt(std::sin(phase) * envelope * wave.amplitude);
        }
        Placement strip = placed;
        strip.x += offset;
        strip.y += r;
        strip.h = 1;
        strip.srcY += mulDiv(placed.srcH, r, placed.h);
        strip.srcH = placed.srcH / placed.h;
        drawPlaced(screen, frame, strip, kModeOpaque);
    }
}

void reportLoop(Engine& engine) {
    engine.host.setWindowTitle(platform::sjis("スプライトリンクがループしています"));
}

}  // namespace

std::int32_t compose(Graphics& graphics, Engine& engine, std::uint32_t multimediaTime_ms) {
    Screen* screen = graphics.screen.get();
    if (!screen) return 0;
    screen->spritesDrawn = 0;
    if (!engine.redrawRequest && graphics.translucencyMode != 2) return 0;
    // Blend tables refresh their palette-dependent parts on their next use.
    for (auto& slot : graphics.frames.slots) {
        if (slot) slot->blendTableState &= 1;
    }
    Sprite* head = screen->head;
    if (!head) return 0;
    const CompositionSettings& settings = graphics.composition;
    if (Frame* frame = graphics.frames.get(head->frameSlot)) {
        if (frame->kind == FrameKind::videoSurface) restoreIfLost(graphics, *frame);
        if (settings.wave.amplitude != 0) {
            drawWave(settings, screen->picture, *frame, *head, multimediaTime_ms * 0.001);
        } else {
            drawPlaced(screen->picture, *frame, placementOf(settings, *head), kModeOpaque);
        }
    }
    if (head->next == head) {
        reportLoop(engine);
        return 1;
    }
    std::int32_t mode =
        graphics.translucencyMode == 0 ? kModeTransparent : graphics.translucencyMode;
    for (Sprite* s = head->next; s; s = s->next) {
        if (Frame* frame = graphics.frames.get(s->frameSlot)) {
            if (frame->kind == FrameKind::videoSurface) restoreIfLost(graphics, *frame);
            bool blended = mode == kModeBlend && (s->flags & kSpriteTranslucent);
            if (blended) refreshBlendTable(graphics, *frame);
            // In mode 2 only translucent sprites blend; the others are keyed.
            drawPlaced(screen->picture, *frame, placementOf(settings, *s),
                       blended ? kModeBlend : kModeTransparent);
            ++screen->spritesDrawn;
        }
        if (s->next == s) {
            reportLoop(engine);
            return 1;
        }
    }
    return 0;
}

void drawText(Graphics& graphics, std::int32_t x, std::int32_t y, std::string_view text) {
    Screen* screen = graphics.screen.get();
    if (!screen) return;
    const Frame* font = graphics.frames.get(screen->fontFrame);
    if (!font) return;
    std::int64_t cellX = x;
    for (char byte : text) {
        auto c = static_cast<signed char>(byte);
        if (c >= 32) {
            std::int64_t cell = c - 32;
            blitSprite(screen->picture, *font, BlitRect{cellX, y, 8, 12},
                       BlitRect{cell % 16 * 8, cell / 16 * 12, 8, 12}, kModeTransparent);
        }
        cellX += 8;
    }
}

}  // namespace korvex
