/*
 * Lets a test run the display code against a device that can be made to fail at a chosen step.
 * Most operations first record their name and look up a planned result; a failure is returned at
 * once, and otherwise the call goes on to the kept device or simply succeeds. The display holds on
 * to the same doubles the test can reach, so a test changes their fields between calls and then
 * checks the recorded names or the shown picture. Construction already starts the display, so the
 * record begins with whatever that start called.
 */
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
#include "support/fake_window.h"

namespace korvex::testing {

// The kept accelerated device, with chosen operations failing with a code
// and every call named in `calls`.
class FakeSurfaces final : public platform::KeptSurfaces {
public:
    using DeviceResult = platform::DeviceResult;
    // An entry stays in force until the test removes it, so the operation fails on each call and
    // not just on the next one.
    std::map<std::string, DeviceResult> failures;  // operation name -> its result
    std::vector<std::string> calls;
    // Display depths the device refuses.
    std::vector<std::int32_t> refusedDepths;
    // Answers for both surfaces alike. The queries for busy and lost leave no entry in the call
    // record.
    bool busy = false;
    bool primaryLost = false, backLost = false;

    // Success here is only the planned answer: the kept device is not told of this call.
    DeviceResult create() override { return call("create"); }
    DeviceResult queryInterface() override { return call("queryInterface"); }
    DeviceResult setCooperativeLevel(bool exclusive) override {
        // The two levels are recorded under different names, so a test can refuse "exclusive" and
        // still let "normal" through. A result that tests true is a failure, which leaves the kept
        // device as it was.
        if (DeviceResult r = call(exclusive ? "exclusive" : "normal")) return r;
        return KeptSurfaces::setCooperativeLevel(exclusive);
    }
    DeviceResult setDisplayMode(std::int32_t w, std::int32_t h, std::int32_t bits) override {
        // The depth is part of the name: a test plans or counts "setDisplayMode 16", and plain
        // "setDisplayMode" matches nothing. A planned failure wins over the refused depths.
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
        // There is no result to return, so an entry in failures has no effect on this operation;
        // it is only recorded.
        calls.push_back("releaseSurfaces");
        KeptSurfaces::releaseSurfaces();
    }
    bool isBusy(platform::Surface) const override { return busy; }
    bool isLost(platform::Surface s) const override {
        // Any surface other than the primary is answered with the back buffer's flag.
        return s == platform::Surface::primary ? primaryLost : backLost;
    }
    DeviceResult restore(platform::Surface s) override {
        bool primary = s == platform::Surface::primary;
        // A failed restore returns before the flag is cleared, so the surface stays lost and a
        // later attempt can be tested. Success clears only the flag of the surface asked for.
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
        // Names are compared whole, so "restorePrimary" and "restoreBack" are counted apart.
        int n = 0;
        for (const std::string& c : calls)
            n += c == name;
        return n;
    }

private:
    // The name is recorded before the lookup, so failed calls count as well.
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
        // The mode has to be set and the builtins registered before the start below. Failures a
        // test plans on the finished object affect only later calls.
        display.state.ddMode = ddMode;
        startDisplay(display);
    }
    // Members are built in this order, whatever the initializer list says: the platform is given
    // this stream, and the display takes the presenter and clock out of the platform, so each must
    // stand before its user.
    std::ostringstream diagnostics;
    Graphics graphics;
    FakeWindow window;
    FakeSurfaces surfaces;
    platform::Platform platform;
    Display display;

    const platform::RgbImage& shown() const { return shownPicture(display); }
};

}  // namespace korvex::testing
