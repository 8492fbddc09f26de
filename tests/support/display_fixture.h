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
#include "support/fake_window.h"

namespace korvex::testing {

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
