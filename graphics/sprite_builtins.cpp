/*
 * Script commands change the current screen's sprites and the shared composition settings. A
 * sprite normally passes from spget, which reserves a number, through spsource, which sets its
 * picture, to spput, which sizes it and links it into the display list, until spreset frees it. A
 * priority of 0 or more means the sprite is listed, and -1 is the unlisted state spget starts
 * from. Handlers take all their arguments before checking them, with the sprite or layer number
 * last, so an ignored command still consumes its whole argument list.
 */
#include "graphics/sprite_builtins.h"

#include <cstdio>

#include "graphics/display_list.h"
#include "graphics/graphics.h"
#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/errors.h"

namespace korvex {
namespace {

using platform::sjis;

// Sprite n of the current screen, or null (no screen, or n outside the table).
Sprite* spriteOf(Graphics& graphics, std::int32_t n) {
    return graphics.screen ? graphics.screen->sprite(n) : nullptr;
}

void builtinSpSource(Graphics& graphics, ScriptTask& task) {
    std::int32_t srcH = ngetint(task);
    std::int32_t srcW = ngetint(task);
    std::int32_t srcY = ngetint(task);
    std::int32_t srcX = ngetint(task);
    std::int32_t frameSlot = ngetint(task);
    Sprite* s = spriteOf(graphics, ngetint(task));
    if (!s) return;
    const Frame* frame = graphics.frames.get(frameSlot);
    s->frameSlot = frameSlot;
    s->srcX = srcX;
    s->srcY = srcY;
    // A size of 0 or less means the frame's full size: srcW 0 with a frame 640 wide stores 640.
    // With no frame in the slot it becomes 0.
    s->srcW = srcW > 0 ? srcW : frame ? frame->width : 0;
    s->srcH = srcH > 0 ? srcH : frame ? frame->height : 0;
    updateBaseFrame(graphics);
}

void builtinSpPut(Graphics& graphics, ScriptTask& task) {
    float angle = ngetreal(task);
    std::int32_t priority = ngetint(task);
    std::int32_t h = ngetint(task);
    std::int32_t w = ngetint(task);
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    std::int32_t flags = ngetint(task);
    Sprite* s = spriteOf(graphics, ngetint(task));
    if (!s) return;
    Screen& screen = *graphics.screen;
    // The sprite is marked before its fields change and again at the end, so both the old and the
    // new place are covered. An unlisted sprite needs no mark.
    if (s->priority >= 0) markSpriteDirty(screen, *s);
    s->flags = flags;
    s->x = x;
    s->y = y;
    // The fallback reads the source size, so spsource has to come first for a w or h of 0 to mean
    // unscaled.
    s->w = w > 0 ? w : s->srcW;
    s->h = h > 0 ? h : s->srcH;
    // An unchanged priority keeps the sprite's place in the list. A negative one only unlinks it.
    if (priority != s->priority) {
        unlinkSprite(screen, *s);
        if (priority >= 0) insertSprite(screen, *s, priority);
        s->priority = priority;
        updateBaseFrame(graphics);
    }
    s->angle = angle;
    if (s->priority >= 0) markSpriteDirty(screen, *s);
}

// Hands out the lowest free number. Only the fields set here are reset; the rest keep their values
// until spsource and spput write them.
void builtinSpGet(Graphics& graphics, ScriptTask& task) {
    Screen* screen = graphics.screen.get();
    for (std::int32_t n = 0; screen && n < screen->spriteCount(); ++n) {
        Sprite& s = *screen->sprite(n);
        if (s.inUse) continue;
        s.inUse = 1;
        s.frameSlot = kNoFrame;
        s.priority = -1;
        s.prev = s.next = nullptr;
        pushInt(task, n);
        return;
    }
    scriptError(task, "spget", sjis("スプライトが足りません"));
    pushInt(task, -1);
}

void builtinSpReset(Graphics& graphics, ScriptTask& task) {
    std::int32_t n = ngetint(task);
    Sprite* s = spriteOf(graphics, n);
    if (!s) return;
    // Freeing a sprite that is already free is a script error, whereas a number outside the table
    // is silently ignored.
    if (!s->inUse) {
        char text[80];
        std::snprintf(text, sizeof text, sjis("%dは使用していないスプライト番号です").c_str(), n);
        scriptError(task, "spreset", text);
        return;
    }
    Screen& screen = *graphics.screen;
    // Marking comes first, while the sprite is still linked and in use.
    if (s->priority >= 0) markSpriteDirty(screen, *s);
    unlinkSprite(screen, *s);
    s->inUse = 0;
    updateBaseFrame(graphics);
}

void builtinSpMove(Graphics& graphics, ScriptTask& task) {
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    if (Sprite* s = spriteOf(graphics, ngetint(task))) {
        s->x = x;
        s->y = y;
    }
}

void builtinLayerOffset(Graphics& graphics, ScriptTask& task) {
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    std::int32_t layer = ngetint(task);
    // Both ends are tested before the cast, which would turn a negative layer into a huge index.
    if (layer < 0 || layer >= static_cast<std::int32_t>(graphics.composition.layerOffsets.size()))
        return;
    graphics.composition.layerOffsets[static_cast<std::size_t>(layer)] = LayerOffset{x, y};
}

void builtinSpWave(Graphics& graphics, ScriptTask& task) {
    WaveSettings& wave = graphics.composition.wave;
    wave.rowPhase = ngetreal(task);
    wave.timeFrequency = ngetreal(task);
    wave.envelopeFrequency = ngetreal(task);
    wave.endRow = ngetint(task);
    wave.firstRow = ngetint(task);
    wave.amplitude = ngetint(task);
}

}  // namespace

void registerSpriteBuiltins(BuiltinTable& table, Graphics& graphics) {
    table.add<builtinSpSource>(0x301, graphics);
    table.add<builtinSpPut>(0x302, graphics);
    table.add<builtinSpGet>(0x303, graphics);
    table.add<builtinSpReset>(0x304, graphics);
    table.add<builtinSpMove>(0x306, graphics);
    table.add<builtinLayerOffset>(0x308, graphics);
    table.add<builtinSpWave>(0x309, graphics);
}

}  // namespace korvex
