#pragma once
// The Screen: the picture that the sprites are composed into once per frame
// and that the display presents, with the sprite table, the display list and
// the screen dirty rectangle. Made by builtin 0x300 (screen); the graphics
// state holds it (Graphics::screen), null until then.
//
// This platform has no video-memory display, so the screen buffer is always
// the Screen's own memory picture: bottom-up rows with a stride of exactly
// width x bytes per pixel, like a MemoryFrame, the allocation reserving each
// row rounded up to 4 bytes plus 32 bytes so that the pixels start on a
// 16-byte boundary. 16-bit screens are 5-5-5 (masks 0x7C00, 0x03E0, 0x001F,
// shifts 9, 6, 3); 24 and 32 bits have masks 0xFF0000, 0x00FF00, 0x0000FF
// and shifts 0. The picture is a Frame outside the frame table, so the pixel
// operations, colour conversion and row addressing of frames apply to it.
//
// Who calls what: builtin 0x300 calls makeScreen (the display side adds the
// depth rule and the screen mode around it); the screen update calls
// compose() once per frame, drawText() for the statistics overlay, presents
// `dirty` and then clears it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/frame.h"
#include "graphics/sprite.h"

namespace korvex {

struct Engine;
struct Graphics;

// Inclusive pixel bounds of what changed since the last present; -1 in all
// four is empty.
struct DirtyRect {
    std::int32_t left = -1, top = -1, right = -1, bottom = -1;

    bool empty() const { return left == -1 && top == -1 && right == -1 && bottom == -1; }
    void clear() { left = top = right = bottom = -1; }
    // The whole screen (a window repaint, the overlay switch, new settings).
    void setWhole(std::int32_t width, std::int32_t height) {
        left = 0, top = 0, right = width - 1, bottom = height - 1;
    }
};

struct Screen {
    // The screen buffer: width, height, bitsPerPixel, bits (16-byte aligned,
    // bottom-up), masks, shifts and primaryPixels. Not counted as frame memory.
    Frame picture;

    // The display side's doubled picture for zoom 2 (made on first use).
    std::vector<std::uint8_t> zoomBits;

    // Frame number of the system-font frame made with this Screen; -1 when
    // none was made (no free slot).
    std::int32_t fontFrame = -1;

    // Sprites drawn by the last composition (the statistics overlay shows it).
    std::int32_t spritesDrawn = 0;

    // The sprite table, fixed in size when the Screen is made; sprite
    // numbers 0..spriteCount() - 1. Never resized, so links stay valid.
    std::vector<Sprite> sprites;
    // The display list: its first sprite, the base sprite; null when empty.
    Sprite* head = nullptr;

    DirtyRect dirty;

    std::int32_t width() const { return picture.width; }
    std::int32_t height() const { return picture.height; }
    std::int32_t bitsPerPixel() const { return picture.bitsPerPixel; }
    std::int32_t spriteCount() const { return static_cast<std::int32_t>(sprites.size()); }
    // The screen's transparent pixel: its pixel for pure green.
    std::uint32_t transparentPixel() const { return picture.primaryPixels[4]; }

    // Sprite n, or null when n is outside the table.
    Sprite* sprite(std::int32_t n) {
        return n >= 0 && n < spriteCount() ? &sprites[static_cast<std::size_t>(n)] : nullptr;
    }
};

// Sprite tables larger than this are made with this many entries: a
// damaged count must not take the machine's memory.
constexpr std::int32_t kMaxSpriteCount = 1 << 16;

// The sprite side of builtin 0x300: replaces graphics.screen with a new
// Screen of width x height at bitsPerPixel (8, 16, 24 or 32, already chosen
// by the display's depth rule; any other depth gives a screen without
// pixels), with spriteCount free sprites and an empty display list; then
// makes the system-font frame in the lowest free frame slot and records it
// in fontFrame. The previous Screen's font frame keeps its slot. Wires the
// frames' base-frame hook to the new screen's dirty rectangle.
Screen& makeScreen(Graphics& graphics, Engine& engine, std::int32_t width, std::int32_t height,
                   std::int32_t bitsPerPixel, std::int32_t spriteCount);

// The screen picture at another depth (8, 16, 24 or 32), blank (colour 0),
// when the display's surfaces changed depth; the sprites, the display list
// and the font frame stay. Nothing when the depth is already the screen's.
void setScreenDepth(Graphics& graphics, Screen& screen, std::int32_t bitsPerPixel);

// Widens the dirty rectangle by the point (x, y): a negative coordinate
// leaves its axis alone; right and bottom are clamped to the screen.
void markScreenDirty(Screen& screen, std::int32_t x, std::int32_t y);

// The composition pass, once per screen update: when engine.redrawRequest is
// set or translucencyMode is 2, redraws the screen buffer from the display
// list (base sprite opaque, the others over it) and sets spritesDrawn (0
// otherwise). multimediaTime_ms is the multimedia timer (not the game
// clock) for the base sprite's wave; headless runs pass their virtual clock.
// Yields 1 when it stopped on a sprite linked to itself (it then sets the
// window title and the frame must not be presented), else 0. Nothing
// happens without a Screen.
std::int32_t compose(Graphics& graphics, Engine& engine, std::uint32_t multimediaTime_ms);

// The statistics overlay's text writer: each byte c >= 32 of text is the 8 x
// 12 cell (c - 32) mod 16, (c - 32) div 16 of the system-font frame, drawn
// with the transparent colour at (x, y); x advances by 8 per byte. Nothing is
// drawn without a Screen or a font frame.
void drawText(Graphics& graphics, std::int32_t x, std::int32_t y, std::string_view text);

}  // namespace korvex
