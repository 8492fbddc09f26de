#pragma once
// The display list: the shown sprites of the Screen, doubly linked in
// ascending priority, sprites of equal priority in the order they were
// shown. Its head is the base sprite, whose frame is the base frame that
// feeds the screen dirty rectangle.
#include <cstdint>

namespace korvex {

struct Graphics;
struct Screen;
struct Sprite;

// Takes sprite out of the list (its predecessor, or the head, then points to
// its successor) and clears its links. Nothing else of it changes.
void unlinkSprite(Screen& screen, Sprite& sprite);

// Links sprite after every listed sprite whose priority is <= priority and
// before the first with a greater one (at the end when there is none).
void insertSprite(Screen& screen, Sprite& sprite, std::int32_t priority);

// Marks the sprite's rectangle, (x, y) and (x + w, y + h), dirty.
void markSpriteDirty(Screen& screen, const Sprite& sprite);

// graphics.baseFrame from the display list's head: its frame slot, or -1.
void updateBaseFrame(Graphics& graphics);

}  // namespace korvex
