#include "graphics/screen.h"

#include <algorithm>
#include <utility>

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "script/engine.h"

namespace korvex {
namespace {

// The system-font frame: 16 x 6 cells of 8 x 12 pixels for the bytes 32..127.
constexpr std::int32_t kFontFrameWidth = 128, kFontFrameHeight = 72;
constexpr const char* kFontPicture = "..\\parts\\sysfont";
constexpr std::int32_t kPlaceVideoMemory = 0;

// The screen buffer has the layout and allocation of a plain-memory frame;
// it is not a frame of the table, so it does not count as frame memory.
Frame makePicture(Graphics& graphics, std::int32_t width, std::int32_t height,
                  std::int32_t bitsPerPixel) {
    std::unique_ptr<Frame> made =
        makeFrame(graphics, width, height, bitsPerPixel, kPlacePlainMemory);
    graphics.frameMemory -= made->countedBytes;
    made->countedBytes = 0;
    return std::move(*made);
}

// The lowest free slot receives a 128 x 72 frame at the screen depth, filled
// with colour 255 and loaded from the system-font picture; -1 when the table
// is full.
std::int32_t makeFontFrame(Graphics& graphics, Engine& engine, std::int32_t bitsPerPixel) {
    std::int32_t n =
        newFrame(graphics, kFontFrameWidth, kFontFrameHeight, bitsPerPixel, kPlaceVideoMemory);
    if (n < 0) return -1;
    Frame& font = *graphics.frames.get(n);
    fill(graphics, font, 0, 0, font.width, font.height, 255);
    if (graphics.loadPicture) {
        graphics.loadPicture(engine, graphics, font, 0, 0, kFontPicture, 0, 0, 1);
    }
    font.pictureName = kFontPicture;
    return n;
}

}  // namespace

Screen& makeScreen(Graphics& graphics, Engine& engine, std::int32_t width, std::int32_t height,
                   std::int32_t bitsPerPixel, std::int32_t spriteCount) {
    // The old screen and its sprite table go first; the display list is then empty.
    graphics.screen.reset();
    graphics.baseFrame = -1;
    auto screen = std::make_unique<Screen>();
    screen->picture = makePicture(graphics, width, height, bitsPerPixel);
    screen->sprites.resize(static_cast<std::size_t>(std::clamp(spriteCount, 0, kMaxSpriteCount)));
    graphics.screen = std::move(screen);
    graphics.markScreenDirty = [&graphics](std::int32_t x, std::int32_t y) {
        if (graphics.screen) markScreenDirty(*graphics.screen, x, y);
    };
    graphics.screen->fontFrame = makeFontFrame(graphics, engine, graphics.screen->bitsPerPixel());
    return *graphics.screen;
}

void setScreenDepth(Graphics& graphics, Screen& screen, std::int32_t bitsPerPixel) {
    if (bitsPerPixel == screen.bitsPerPixel()) return;
    screen.picture = makePicture(graphics, screen.width(), screen.height(), bitsPerPixel);
    fill(graphics, screen.picture, 0, 0, screen.width(), screen.height(), 0);
    screen.zoomBits.clear();
    screen.dirty.setWhole(screen.width(), screen.height());
}

// Both bounds of an axis are kept inside the screen: a point beyond the last
// column or row also moves the near bound no further than the last one, so
// that the rectangle never ends before it starts.
void markScreenDirty(Screen& screen, std::int32_t x, std::int32_t y) {
    auto widen = [](std::int32_t v, std::int32_t size, std::int32_t& low, std::int32_t& high) {
        if (v < 0 || size <= 0) return;
        if (low == -1 || low > v) low = v;
        if (high == -1 || high < v) high = v;
        if (high >= size) high = size - 1;
        if (low >= size) low = size - 1;
    };
    widen(x, screen.width(), screen.dirty.left, screen.dirty.right);
    widen(y, screen.height(), screen.dirty.top, screen.dirty.bottom);
}

}  // namespace korvex
