#include "display/display_devices.h"

#include <cstdio>

#include "display/display.h"
#include "display/screen_modes.h"
#include "graphics/graphics.h"
#include "platform/accelerated_device.h"
#include "platform/clock.h"
#include "platform/end_signals.h"
#include "platform/presenter.h"
#include "platform/text_encoding.h"
#include "script/engine.h"
#include "script/errors.h"

namespace korvex {
namespace {

using platform::kDeviceOk;
using platform::Surface;

constexpr std::uint32_t kRetryWait_ms = 1000;
// A plain primary surface is asked for again every second while it cannot
// be made; after this many tries the display goes on without one (nothing
// is shown until the surfaces are made again).
constexpr int kPrimaryTries = 5;

void warning(Display& display, const char* caption, const char* text) {
    warningBox(display.engine, platform::sjis(caption), platform::sjis(text));
}

// Back to the plain-memory device: the display mode and the normal
// cooperative level, then a new plain primary surface filled black. False
// when the display mode could not be restored (the device stays).
bool leaveDirectDraw(Display& display) {
    platform::AcceleratedDevice& device = display.surfaces;
    if (platform::DeviceResult r = device.restoreDisplayMode()) {
        deviceWarning(display, "モード設定中のエラー(1)", "画面モードを戻せませんでした(%08x)", r);
        placeWindow(display);
        return false;
    }
    if (platform::DeviceResult r = device.setCooperativeLevel(false)) {
        deviceWarning(display, "モード設定中のエラー(2)", "協調レベルの設定に失敗しました(%08x)",
                      r);
    }
    device.releaseSurfaces();
    if (platform::DeviceResult r = device.createPrimary()) {
        deviceWarning(display, "モード設定中の警告(3)", "サーフェイスの取得に失敗しました(%08x)",
                      r);
    } else {
        device.fillBlack(Surface::primary);
    }
    placeWindow(display);
    return true;
}

bool enterDirectDraw(Display& display) {
    if (!initDirectDraw(display)) return false;
    releaseSurfaces(display);
    bool fullScreen = display.state.screenMode == kModeFullScreen;
    if (platform::DeviceResult r = display.surfaces.setCooperativeLevel(fullScreen)) {
        deviceWarning(display, fullScreen ? "モード設定中の警告(5)" : "モード設定中の警告(4)",
                      "協調レベルの設定に失敗しました(%08x)", r);
        return false;
    }
    if (display.graphics.screen) createSurfaces(display);
    placeWindow(display);
    return true;
}

// A plain primary surface, asked for again every second while it fails
// and the run is not asked to end.
bool makePlainPrimary(Display& display) {
    for (int tries = 1;; ++tries) {
        if (display.surfaces.createPrimary() == kDeviceOk) return true;
        if (tries == kPrimaryTries || platform::endSignalled()) return false;
        display.clock.sleep(kRetryWait_ms);
    }
}

// The Screen takes the back surface's depth; its pixels stay in plain
// memory with the layout of that depth, and the device converts.
void adoptBackFormat(Display& display) {
    Screen* screen = display.graphics.screen.get();
    if (!screen || !display.surfaces.hasSurface(Surface::back)) return;
    setScreenDepth(display.graphics, *screen, display.surfaces.backFormat().bitsPerPixel);
}

}  // namespace

void deviceWarning(Display& display, const char* caption, const char* textTemplate,
                   std::uint32_t code) {
    char text[512];
    std::snprintf(text, sizeof text, textTemplate, static_cast<unsigned>(code));
    warning(display, caption, text);
}

bool initDirectDraw(Display& display) {
    DisplayState& state = display.state;
    if (state.directDrawReady) return true;
    if (state.directDrawFailed) return false;
    platform::AcceleratedDevice& device = display.surfaces;
    platform::DeviceResult r = device.create();
    if (r) {
        deviceWarning(display, "初期化中の警告(1)",
                      "DirectDrawがインストールされていません(%08x)\n全画面モードは使えません", r);
    } else if ((r = device.queryInterface())) {
        deviceWarning(display, "初期化中の警告(2)",
                      "DirectDraw4の初期化で失敗しました(%08x)\n恐らくバージョンが古いです", r);
    } else if ((r = device.setCooperativeLevel(false))) {
        deviceWarning(display, "初期化中の警告(3)",
                      "DirectDrawの初期化で失敗しました(%08x)\n"
                      "全画面モードは使えないから、悲しんで下さい…",
                      r);
    }
    state.directDrawReady = r == kDeviceOk;
    state.directDrawFailed = !state.directDrawReady;
    return state.directDrawReady;
}

void setDisplayDevice(Display& display, std::int32_t device) {
    DisplayState& state = display.state;
    if (device == state.displayDevice) return;
    if (device == kDeviceDirectDraw) {
        // A device that cannot start leaves the display where it was: on
        // the plain-memory device.
        if (!enterDirectDraw(display)) {
            if (state.displayDevice == kDeviceNone) state.displayDevice = kDeviceGdi;
            return;
        }
    } else if (usesDirectDraw(state)) {
        if (!leaveDirectDraw(display)) return;
    }
    state.displayDevice = device;
}

void setVsyncWait(Display& display, bool wait) {
    display.state.vsyncWait = wait ? 1 : 0;
    display.presenter.setVsync(wait);
    display.surfaces.setVsync(wait);
}

void releaseSurfaces(Display& display) { display.surfaces.releaseSurfaces(); }

void createSurfaces(Display& display) {
    DisplayState& state = display.state;
    platform::AcceleratedDevice& device = display.surfaces;
    if (state.screenMode == kModeWindow) state.flipMode |= 2;  // a window never flips
    releaseSurfaces(display);
    // A new primary needs the 8-bit palette attached again, with all its entries.
    state.directDrawPaletteAttached = false;
    state.paletteChanged = 1;
    if ((state.flipMode & 2) == 0) {
        if (device.createFlippingPrimary() == kDeviceOk) {
            device.fillBlack(Surface::primary);
            if (platform::DeviceResult r = device.attachBackBuffer()) {
                deviceWarning(display, "再初期化中の警告(4)",
                              "バックバッファサーフェイスの取得に失敗しました(%8x)", r);
            } else {
                device.fillBlack(Surface::back);
            }
            adoptBackFormat(display);
            return;
        }
        display.clock.sleep(kRetryWait_ms);
    }
    if (!makePlainPrimary(display)) return;
    device.fillBlack(Surface::primary);
    platform::DeviceResult r =
        device.createBackSurface(state.screenWidth, state.screenHeight, state.ddMemory == 1);
    if (r) {
        deviceWarning(display, "再初期化中の警告(2)", "バックサーフェイスの作成に失敗しました(%8x)",
                      r);
        releaseSurfaces(display);
        return;
    }
    device.fillBlack(Surface::back);
    adoptBackFormat(display);
}

}  // namespace korvex
