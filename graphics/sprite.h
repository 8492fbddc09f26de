#pragma once
// A sprite: one entry of the Screen's sprite table. It places a rectangle of
// a frame on the screen; shown sprites are linked into the display list in
// ascending priority, the first of them (the head) being the base sprite.
#include <cstdint>

namespace korvex {

// Sprite flags.
constexpr std::int32_t kSpriteWrapX = 0x01;        // wrap around the left and right edges
constexpr std::int32_t kSpriteWrapY = 0x02;        // wrap around the top and bottom edges
constexpr std::int32_t kSpriteTranslucent = 0x04;  // 8-bit blending in translucencyMode 2
constexpr std::int32_t kSpriteLayer1 = 0x10;       // add layer offset 1
constexpr std::int32_t kSpriteLayer2 = 0x20;       // add layer offset 2

constexpr std::int32_t kNoFrame = -1;  // frameSlot of a sprite that names no frame

struct Sprite {
    std::int32_t inUse = 0;  // 1 while taken by spget
    Sprite* prev = nullptr;  // display list neighbours; null at the ends and when not listed
    Sprite* next = nullptr;
    // The frame-table slot shown, read at every composition: a destroyed
    // frame simply stops being drawn.
    std::int32_t frameSlot = kNoFrame;
    std::int32_t srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // source rectangle in the frame
    std::int32_t flags = 0;
    std::int32_t x = 0, y = 0;   // screen position of the top-left corner
    std::int32_t w = 0, h = 0;   // size on screen; differing from srcW/srcH scales
    std::int32_t priority = -1;  // place in the display list; -1 not shown
    float angle = 0.0f;          // radians; exactly 0 is not rotated
};

}  // namespace korvex
