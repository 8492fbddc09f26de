#pragma once
// A display over a test engine: the graphics state, a window and an
// accelerated device whose behaviour the test sets (activity, display modes,
// results of the mode change, failing device operations), and the headless
// presenter and clock.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/display_builtins.h"
#include "display/palette_builtins.h"
#include "display/screen_modes.h"
#include "display/screen_update.h"
#include "graphics/graphics.h"
#include "graphics/sprite_builtins.h"
#include "platform/kept_surfaces.h"
#include "platform/platform.h"
#include "support/engine_fixture.h"

namespace korvex::testing {

class FakeWindow final : public platform::Window {
public:
    bool active = true;
    platform::PixelRect placed{};
    int placements = 0;
    platform::PixelRect desktop{0, 0, 1024, 768};  // also the display's bounds
    std::int32_t desktopBits = 32;
    std::int32_t barHeight = 0;
    bool hasModes = true;  // every size at the desktop's depth
    platform::DisplayChange changeResult = platform::DisplayChange::success;
    bool fullScreenStyle = false;
    bool displayModeChanged = false;
    bool barShown = false;
    platform::MenuBar menu;
    bool destroyed = false;

    void setTitle(std::string_view) override {}
    void pumpEvents(platform::WindowEvents&) override {}
    platform::PixelRect desktopArea() const override { return desktop; }
    platform::PixelRect displayBounds() const override { return desktop; }
    std::int32_t desktopBitsPerPixel() const override { return desktopBits; }
    void place(platform::PixelRect r) override {
        placed = r;
        ++placements;
    }
    platform::PixelRect clientArea() const override { return placed; }
    bool isActive() const override { return active; }
    void setFullScreenStyle(bool on) override { fullScreenStyle = on; }
    bool hasDisplayMode(std::int32_t, std::int32_t, std::int32_t bits) const override {
        return hasModes && bits == desktopBits;
    }
    platform::DisplayChange changeDisplayMode(std::int32_t, std::int32_t, std::int32_t) override {
        displayModeChanged = true;
        return changeResult;
    }
    void restoreDisplayMode() override { displayModeChanged = false; }
    void setMenu(const platform::MenuBar& m) override { menu = m; }
    std::int32_t menuBarHeight() const override { return barHeight; }
    void setMenuBarShown(bool shown) override { barShown = shown; }
    void destroy() override { destroyed = true; }
};

// The kept accelerated device, with chosen operations failing with a code
// and every call named in `calls`.
class FakeSurfaces final : public platform::KeptSurfaces {
public:
    using DeviceResult = platform::DeviceResult;
    std::map<std::string, DeviceResult> failures;  // operation name -> its result
    std::vector<std::string> calls;
    // Display depths the device refuses.
    std::vector<std::int32_t> refusedDepths;
    bool busy = false;
    bool primaryLost = false, backLost = false;

    DeviceResult create() override { return call("create"); }
    DeviceResult queryInterface() override { return call("queryInterface"); }
    DeviceResult setCooperativeLevel(bool exclusive) override {
        if (DeviceResult r = call(exclusive ? "exclusive" : "normal")) return r;
        return KeptSurfaces::setCooperativeLevel(exclusive);
    }
    DeviceResult setDisplayMode(std::int32_t w, std::int32_t h, std::int32_t bits) override {
        if (DeviceResult r = call("setDisplayMode " + std::to_string(bits))) return r;
        for (std::int32_t refused : refusedDepths) {
            if (refused == bits) return platform::kDeviceInvalidMode;
        }
        return KeptSurfaces::setDisplayMode(w, h, bits);
    }
    DeviceResult restoreDisplayMode() override {
        if (DeviceResult r = call("restoreDisplayMode")) return r;
        return KeptSurfaces::restoreDisplayMode();
    }
    DeviceResult createFlippingPrimary() override {
        if (DeviceResult r = call("createFlippingPrimary")) return r;
        return KeptSurfaces::createFlippingPrimary();
    }
    DeviceResult attachBackBuffer() override {
        if (DeviceResult r = call("attachBackBuffer")) return r;
        return KeptSurfaces::attachBackBuffer();
    }
    DeviceResult createPrimary() override {
        if (DeviceResult r = call("createPrimary")) return r;
        return KeptSurfaces::createPrimary();
    }
    DeviceResult createBackSurface(std::int32_t w, std::int32_t h, bool system) override {
        if (DeviceResult r = call("createBackSurface")) return r;
        return KeptSurfaces::createBackSurface(w, h, system);
    }
    void releaseSurfaces() override {
        calls.push_back("releaseSurfaces");
        KeptSurfaces::releaseSurfaces();
    }
    bool isBusy(platform::Surface) const override { return busy; }
    bool isLost(platform::Surface s) const override {
        return s == platform::Surface::primary ? primaryLost : backLost;
    }
    DeviceResult restore(platform::Surface s) override {
        bool primary = s == platform::Surface::primary;
        if (DeviceResult r = call(primary ? "restorePrimary" : "restoreBack")) return r;
        (primary ? primaryLost : backLost) = false;
        return platform::kDeviceOk;
    }
    DeviceResult createPalette() override { return call("createPalette"); }
    DeviceResult attachPalette() override { return call("attachPalette"); }
    DeviceResult setPalette(const std::array<std::uint32_t, 256>& colours) override {
        if (DeviceResult r = call("setPalette")) return r;
        return KeptSurfaces::setPalette(colours);
    }
    DeviceResult flip(const platform::DibPicture& picture) override {
        if (DeviceResult r = call("flip")) return r;
        return KeptSurfaces::flip(picture);
    }
    DeviceResult blit(const platform::DibPicture& picture, platform::PixelRect rect) override {
        if (DeviceResult r = call("blit")) return r;
        return KeptSurfaces::blit(picture, rect);
    }
    void flipToGdiSurface() override { calls.push_back("flipToGdiSurface"); }

    // How often an operation was called.
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == name;
        return n;
    }

private:
    DeviceResult call(const std::string& name) {
        calls.push_back(name);
        auto found = failures.find(name);
        return found == failures.end() ? platform::kDeviceOk : found->second;
    }
};

struct TestDisplay : TestEngine {
    // ddMode 1 starts the display on the accelerated device, 0 on the
    // plain-memory one; `prepare` sets up the doubles first.
    explicit TestDisplay(std::int32_t ddMode = 0)
        : platform(platform::makeHeadlessPlatform(diagnostics)),
          display{engine, graphics, window, *platform.presenter, surfaces, *platform.clock, {}} {
        registerSpriteBuiltins(engine.builtins, graphics);
        registerPaletteBuiltins(engine.builtins, display);
        registerDisplayBuiltins(engine.builtins, display);
        registerScreenBuiltin(engine.builtins, display);
        display.state.ddMode = ddMode;
        startDisplay(display);
    }
    std::ostringstream diagnostics;
    Graphics graphics;
    FakeWindow window;
    FakeSurfaces surfaces;
    platform::Platform platform;
    Display display;

    const platform::RgbImage& shown() const { return shownPicture(display); }
};

}  // namespace korvex::testing
