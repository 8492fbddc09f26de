#pragma once
// A display over a test engine: the graphics state, a window whose activity
// the test sets, and the headless presenter and clock.
#include <gtest/gtest.h>

#include <sstream>

#include "display/display.h"
#include "display/display_builtins.h"
#include "display/palette_builtins.h"
#include "display/screen_modes.h"
#include "graphics/graphics.h"
#include "graphics/sprite_builtins.h"
#include "platform/platform.h"
#include "support/engine_fixture.h"

namespace korvex::testing {

class FakeWindow final : public platform::Window {
public:
    bool active = true;
    platform::PixelRect placed{};
    int placements = 0;

    void show() override {}
    void requestRaise() override {}
    void setTitle(std::string_view) override {}
    void pumpEvents(platform::WindowEvents&) override {}
    platform::PixelRect desktopArea() const override { return {0, 0, 1024, 768}; }
    platform::PixelRect desktopBounds() const override { return {0, 0, 1024, 768}; }
    std::int32_t desktopBitsPerPixel() const override { return 32; }
    void place(platform::PixelRect r) override {
        placed = r;
        ++placements;
    }
    platform::PixelRect clientArea() const override { return placed; }
    bool isActive() const override { return active; }
};

struct TestDisplay : TestEngine {
    TestDisplay()
        : platform(platform::makeHeadlessPlatform(diagnostics)),
          display{engine, graphics, window, *platform.presenter, *platform.clock, {}} {
        registerSpriteBuiltins(engine.builtins, graphics);
        registerPaletteBuiltins(engine.builtins, display);
        registerDisplayBuiltins(engine.builtins, display);
        registerScreenBuiltin(engine.builtins, display);
        startDisplay(display);
    }
    std::ostringstream diagnostics;
    Graphics graphics;
    FakeWindow window;
    platform::Platform platform;
    Display display;

    const platform::RgbImage& shown() const { return platform.presenter->shown(); }
};

}  // namespace korvex::testing
