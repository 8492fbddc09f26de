/*
 * Keeps a screen's sprites in a doubly linked list of ascending priority, reached through head.
 * Sprites are linked in and out by pointer only, without allocation. The head doubles as the base
 * sprite, whose frame slot is copied into the graphics state on request.
 */
#include "graphics/display_list.h"

#include <algorithm>
#include <limits>

#include "graphics/graphics.h"

namespace korvex {
namespace {

// A sum of two script integers, kept inside the int32 range.
std::int32_t saturatedSum(std::int32_t a, std::int32_t b) {
    std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Clearing both links at the end makes a second call on the same sprite harmless.
void unlinkSprite(Screen& screen, Sprite& sprite) {
    if (sprite.prev) {
        sprite.prev->next = sprite.next;
    } else if (screen.head == &sprite) {
        screen.head = sprite.next;
    }
    if (sprite.next) sprite.next->prev = sprite.prev;
    sprite.prev = sprite.next = nullptr;
}

void insertSprite(Screen& screen, Sprite& sprite, std::int32_t priority) {
    Sprite* before = nullptr;  // the last sprite with a priority <= the new one
    // Equal priorities are passed over, so a new 2 in 1, 2, 3 lands after the old 2. The sprite
    // must not be linked already.
    for (Sprite* s = screen.head; s && s->priority <= priority; s = s->next)
        before = s;
    sprite.prev = before;
    sprite.next = before ? before->next : screen.head;
    if (sprite.next) sprite.next->prev = &sprite;
    if (before) {
        before->next = &sprite;
    } else {
        screen.head = &sprite;
    }
}

void markSpriteDirty(Screen& screen, const Sprite& sprite) {
    markScreenDirty(screen, sprite.x, sprite.y);
    markScreenDirty(screen, saturatedSum(sprite.x, sprite.w), saturatedSum(sprite.y, sprite.h));
}

void updateBaseFrame(Graphics& graphics) {
    const Screen* screen = graphics.screen.get();
    graphics.baseFrame = screen && screen->head ? screen->head->frameSlot : -1;
}

}  // namespace korvex
