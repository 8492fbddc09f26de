#include "display/screen_update.h"

#include <cstdio>
#include <cstring>
#include <numeric>

#include "display/brightness.h"
#include "display/display.h"
#include "display/display_devices.h"
#include "display/palette.h"
#include "graphics/copy_routines.h"
#include "graphics/graphics.h"
#include "platform/accelerated_device.h"
#include "platform/clock.h"
#include "platform/presenter.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "script/engine.h"
#include "script/errors.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

constexpr std::int32_t kIdleTick_ms = 33;
constexpr std::int32_t kInactiveRefresh_ms = 1000;
// The overlay strip at the top right: 256 columns from width - 256, rows 0..47,
// transferred as 257 x 49 pixels.
constexpr std::int32_t kOverlayWidth = 256, kOverlayLines = 4;

// The result is a view, not a copy: bits points at the picture's own pixels, so applyBrightness
// changes the picture itself.
ScreenPixels pixelsOf(Frame& picture) {
    ScreenPixels p;
    p.bits = picture.bits;
    p.width = picture.width;
    p.height = picture.height;
    p.bitsPerPixel = picture.bitsPerPixel;
    p.stride = picture.rowBytes();
    p.redMask = picture.redMask, p.greenMask = picture.greenMask, p.blueMask = picture.blueMask;
    p.redShift = picture.redShift, p.greenShift = picture.greenShift,
    p.blueShift = picture.blueShift;
    return p;
}

// Adding 3 and clearing the low two bits takes 10 to 12 and leaves 12 as it is.
std::size_t roundUp4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// One row with every pixel written twice; `Bytes` per pixel.
template <std::size_t Bytes>
void doubleRow(const std::uint8_t* source, std::uint8_t* out, std::int32_t width) {
    for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = source + static_cast<std::size_t>(x) * Bytes;
        std::uint8_t* d = out + static_cast<std::size_t>(2 * x) * Bytes;
        std::memcpy(d, p, Bytes);
        std::memcpy(d + Bytes, p, Bytes);
    }
}

// The doubled picture of zoom 2: every pixel written twice into row 2y, and
// that row copied into row 2y + 1. Rows keep their bottom-up order.
void doublePicture(const Frame& picture, std::vector<std::uint8_t>& zoomBits,
                   std::size_t zoomStride) {
    std::size_t rows = static_cast<std::size_t>(picture.height) * 2;
    if (zoomBits.size() != zoomStride * rows) zoomBits.assign(zoomStride * rows, 0);
    auto row = picture.bytesPerPixel() == 1   ? doubleRow<1>
               : picture.bytesPerPixel() == 2 ? doubleRow<2>
               : picture.bytesPerPixel() == 3 ? doubleRow<3>
                                              : doubleRow<4>;
    for (std::int32_t k = 0; k < picture.height; ++k) {
        const std::uint8_t* source =
            picture.bits + static_cast<std::size_t>(k) * picture.rowBytes();
        std::uint8_t* even = zoomBits.data() + static_cast<std::size_t>(2 * k) * zoomStride;
        row(source, even, picture.width);
        fastCopy(even + zoomStride, even, static_cast<std::int32_t>(zoomStride));
    }
}

// The screen as a bottom-up bitmap at its own size.
platform::DibPicture dibOf(const Frame& picture) {
    platform::DibPicture dib;
    dib.bitsPerPixel = picture.bitsPerPixel;
    dib.width = picture.width;
    dib.height = picture.height;
    dib.bits = picture.bits;
    dib.stride = picture.rowBytes();
    return dib;
}

// The GDI hand-off: the screen (doubled at zoom 2) as a bottom-up bitmap,
// 8-bit screens with the palette colours at the current brightness.
void gdiHandOff(Display& display, Screen& screen, platform::PixelRect rect) {
    Frame& picture = screen.picture;
    std::int32_t zoom = display.state.zoom == 2 ? 2 : 1;
    platform::DibPicture dib = dibOf(picture);
    // The rows as the drawing code lays them out; a width whose rows are not
    // whole words is read the way it was written.
    if (zoom == 2) {
        std::size_t zoomStride = roundUp4(picture.rowBytes() * 2);
        doublePicture(picture, screen.zoomBits, zoomStride);
        dib.width = picture.width * 2;
        dib.height = picture.height * 2;
        dib.bits = screen.zoomBits.data();
        dib.stride = zoomStride;
    } else {
        screen.zoomBits.clear();
        screen.zoomBits.shrink_to_fit();
    }
    std::array<std::uint32_t, 256> colours{};
    if (picture.bitsPerPixel == 8) {
        colours = screenColourTable(display.graphics.systemPalette, display.state.screenBrightness,
                                    display.engine.now());
    }
    dib.colours = &colours;
    display.presenter.present(
        dib, {rect.x * zoom, rect.y * zoom, rect.width * zoom, rect.height * zoom});
}

void deviceError(Display& display, const char* caption, const char* text) {
    warningBox(display.engine, platform::sjis(caption), platform::sjis(text));
}

// The accelerated device's palette for an 8-bit screen, when it changed:
// created the first time, attached to every new primary, then all 256
// entries set (0 black and 255 white, 1..254 the palette at the brightness).
void updateDevicePalette(Display& display) {
    DisplayState& s = display.state;
    platform::AcceleratedDevice& device = display.surfaces;
    if (!s.directDrawPaletteCreated) {
        if (device.createPalette()) {
            deviceError(display, "画面表示エラー(1)", "パレット作成に失敗しました");
        } else {
            s.directDrawPaletteCreated = true;
        }
    }
    if (s.directDrawPaletteCreated && !s.directDrawPaletteAttached) {
        if (device.attachPalette()) {
            deviceError(display, "画面表示エラー(2)", "パレット関連付けに失敗しました");
        } else {
            s.directDrawPaletteAttached = true;
        }
    }
    std::array<std::uint32_t, 256> colours =
        screenColourTable(display.graphics.systemPalette, s.screenBrightness, display.engine.now());
    if (device.setPalette(colours)) {
        deviceError(display, "画面表示エラー(3))", "パレット設定に失敗しました");
    }
}

// The DirectDraw hand-off: a flip of the whole chain, or a blit of the
// rectangle to the window; zoom does not scale this device's picture. A blit
// the device cannot do ends the run, with one message.
void directDrawHandOff(Display& display, Screen& screen, platform::PixelRect rect) {
    DisplayState& s = display.state;
    Engine& engine = display.engine;
    platform::DibPicture dib = dibOf(screen.picture);
    if (s.flipMode == 0) {
        display.surfaces.flip(dib);
        return;
    }
    platform::DeviceResult r = display.surfaces.blit(dib, rect);
    if (r == platform::kDeviceUnsupported && engine.quitState != 1) {
        deviceError(display, "DirectX画面表示エラー",
                    "DirectXの画面転送に失敗しました\n"
                    "色数設定を変えるか、DirectXを使用しない設定にして\n立ち上げ直してください");
        engine.quitState = 1;
    }
}

std::uint64_t presentStamp(Display& display) {
    if (display.state.stampsInCycles) return display.clock.cycles();
    // Going through an unsigned 32-bit value keeps a negative clock reading from being
    // sign-extended into a huge 64-bit stamp.
    return static_cast<std::uint32_t>(display.engine.now());
}

}  // namespace

const platform::RgbImage& shownPicture(const Display& display) {
    if (usesDirectDraw(display.state)) return display.surfaces.shown();
    return display.presenter.shown();
}

bool pacingAllows(Display& display, std::int32_t now) {
    const DisplayState& s = display.state;
    if (display.engine.quitState > 0) return false;
    bool directDraw = usesDirectDraw(s);
    platform::AcceleratedDevice& device = display.surfaces;
    using platform::Surface;
    if (display.engine.redrawRequest == 0) {
        std::int64_t since = timeDiff(now, s.lastUpdateTime);
        if (s.frameRateLimit > 0 && since * s.frameRateLimit < 1000) return false;
        if (!display.window.isActive() && since < kInactiveRefresh_ms) return false;
        // A blit into the back surface, or the last flip, still in progress.
        if (directDraw && (device.isBusy(Surface::back) || device.isBusy(Surface::primary))) {
            return false;
        }
    }
    if (!directDraw) return true;
    if (!device.hasSurface(Surface::primary)) return false;
    // A lost primary that cannot be restored: the surfaces are made again.
    if (device.isLost(Surface::primary) && device.restore(Surface::primary)) {
        createSurfaces(display);
        if (!device.hasSurface(Surface::primary)) return false;
    }
    return !(device.isLost(Surface::back) && device.restore(Surface::back));
}

std::int32_t screenUpdateDue(const Display& display, std::int32_t now) {
    const DisplayState& s = display.state;
    const Engine& engine = display.engine;
    if (engine.quitState > 0 || engine.redrawRequest != 0) return now;
    // Without a redraw request a limit or an inactive window holds the steps
    // back, and every step they let through counts.
    auto notBefore = [](std::int32_t time, std::int32_t from) {
        return timeDiff(time, from) > 0 ? time : from;
    };
    std::int32_t allowed = now;
    bool paced = false;
    if (s.frameRateLimit > 0) {
        std::int32_t interval = (1000 + s.frameRateLimit - 1) / s.frameRateLimit;
        allowed = notBefore(timeAfter(s.lastUpdateTime, interval), allowed);
        paced = true;
    }
    if (!display.window.isActive()) {
        allowed = notBefore(timeAfter(s.lastUpdateTime, kInactiveRefresh_ms), allowed);
        paced = true;
    }
    if (paced) return allowed;
    if (s.paletteChanged != 0 || s.seenFadeEndTime != display.graphics.systemPalette.fadeEndTime)
        return now;
    // The next idle frame, unless the brightness fade changes the level
    // first. A tick further away than one idle interval (the clock went
    // back) is looked at again after that interval: waking early is harmless.
    const std::int32_t interval = kIdleTick_ms + 1;
    std::int32_t tick = timeAfter(s.lastIdleTick, interval);
    for (std::int32_t t = now; timeDiff(t, now) <= interval; t = timeAfter(t, 1)) {
        if (!isBefore(t, tick) || brightnessAt(s, t) != s.screenBrightness) return t;
    }
    return timeAfter(now, interval + 1);
}

bool frameStep(Display& display, std::int32_t now) {
    DisplayState& s = display.state;
    Engine& engine = display.engine;
    // Has to come before the test of paletteChanged below, since a new brightness level sets that
    // flag and so causes a present.
    brightnessFadeStep(s, display.graphics.systemPalette, now);
    s.lastUpdateTime = now;
    if (engine.redrawRequest == 0 && s.paletteChanged == 0) {
        // With nothing to show, the counter still advances once more than 33 ms have passed since
        // the last idle tick, so tasks sleeping in waitframe wake up on a still screen. The mask
        // takes it from 65535 back to 0.
        if (timeDiff(now, s.lastIdleTick) > kIdleTick_ms) {
            engine.frameCounter = (engine.frameCounter + 1) & 0xFFFF;
            s.lastIdleTick = now;
        }
        return false;
    }
    engine.frameCounter = (engine.frameCounter + 1) & 0xFFFF;
    return true;
}

void present(Display& display, Screen& screen) {
    DisplayState& s = display.state;
    Frame& picture = screen.picture;
    if (!picture.hasPixels()) return;
    if (picture.bitsPerPixel > 8 && s.screenBrightness != 256) {
        applyBrightness(pixelsOf(picture), s.screenBrightness, display.graphics.translucencyMode,
                        display.graphics.ditherMatrix);
    }
    bool directDraw = usesDirectDraw(s);
    if (directDraw && picture.bitsPerPixel == 8 && s.paletteChanged) updateDevicePalette(display);
    if (s.showFrameRate) drawStatisticsOverlay(display, screen);
    // The whole screen goes out, not only the dirty rectangle: the
    // composition redraws all of it, and sprites moved by spmove or by layer
    // offsets, or showing across an edge, change pixels that the dirty
    // rectangle does not cover (so do a new palette and brightness); the
    // overlay's strip is part of it. The rectangle is still kept, as the
    // drawing code marks it.
    platform::PixelRect whole{0, 0, picture.width, picture.height};
    if (directDraw) {
        directDrawHandOff(display, screen, whole);
    } else {
        gdiHandOff(display, screen, whole);
    }
    ++s.presentCount;
}

void drawStatisticsOverlay(Display& display, Screen& screen) {
    DisplayState& s = display.state;
    // updateScreen moves the stamps on after present, so this is the interval between the two
    // presents before the current one.
    std::int64_t interval = static_cast<std::int64_t>(s.latestPresent - s.previousPresent);
    std::int64_t unitsPerSecond = 1000;
    char intervalText[32];
    if (s.stampsInCycles) {
        // Cycles are counted in thousands from here on: at 33000000 Hz there are 33000 units per
        // second, and an interval of 550 units means 60 frames per second.
        interval /= 1000;
        unitsPerSecond = s.cpuClockHz / 1000;
        std::snprintf(intervalText, sizeof intervalText, "%8dkcl", static_cast<int>(interval));
    } else {
        std::snprintf(intervalText, sizeof intervalText, "%8d[ms]", static_cast<int>(interval));
    }
    // Before the first present has been stamped both stamps are 0, and two presents may fall into
    // the same millisecond. Returning here keeps such intervals out of the ring and avoids a
    // division by zero; the overlay is then not drawn for this frame.
    if (interval <= 0 || interval > INT32_MAX) return;
    s.intervalRing[static_cast<std::size_t>(s.ringIndex)] = static_cast<std::int32_t>(interval);
    s.ringIndex = (s.ringIndex + 1) % 16;
    std::int64_t sum =
        std::accumulate(s.intervalRing.begin(), s.intervalRing.end(), std::int64_t{0});
    // The interval just stored is positive, so sum is not zero. Sixteen intervals of 20 ms add up
    // to 320, and 1000 * 16 / 320 gives 50. This is also the value waitframe returns to scripts
    // under vsyncWait.
    s.averageFrameRate = static_cast<std::int32_t>(unitsPerSecond * 16 / sum);

    const LoadStatistics& load = display.engine.load;
    Graphics& g = display.graphics;
    std::int32_t x = screen.width() - kOverlayWidth;
    char line[kOverlayLines][96];
    std::snprintf(line[0], sizeof line[0], "FPS  : %4d %4d %s", s.averageFrameRate,
                  static_cast<int>(unitsPerSecond / interval), intervalText);
    std::snprintf(line[1], sizeof line[1], "Spr. : %4d Vram : %9lld", screen.spritesDrawn,
                  static_cast<long long>(g.frameMemory));
    std::snprintf(line[2], sizeof line[2], "Pow. : %5d+%5d=%5d", load.rateOf(Load::scripts),
                  load.rateOf(Load::screenUpdate),
                  load.rateOf(Load::scripts) + load.rateOf(Load::screenUpdate));
    std::snprintf(line[3], sizeof line[3], "%5d %5d %5d %5d", load.rateOf(Load::pacing),
                  load.rateOf(Load::frameStep), load.rateOf(Load::composition),
                  load.rateOf(Load::present));
    drawText(g, x, 0, line[0]);
    drawText(g, x, 12, line[1]);
    drawText(g, x, 24, line[2]);
    drawText(g, screen.width() - 208, 36, line[3]);
}

bool updateScreen(Display& display) {
    Screen* screen = display.graphics.screen.get();
    if (!screen) return false;
    Engine& engine = display.engine;
    LoadStatistics& load = engine.load;

    std::int32_t start = engine.now();
    bool allowed = pacingAllows(display, start);
    // Each reading ends one stage and starts the next, so the load figures join up without gaps.
    std::int32_t paced = engine.now();
    load.add(Load::pacing, timeDiff(paced, start));
    if (!allowed) return true;

    bool show = frameStep(display, paced);
    std::int32_t stepped = engine.now();
    load.add(Load::frameStep, timeDiff(stepped, paced));
    if (!show) return true;

    std::int32_t stopped = compose(display.graphics, engine, display.clock.milliseconds());
    std::int32_t composed = engine.now();
    load.add(Load::composition, timeDiff(composed, stepped));
    // The frame counter has already advanced here, but the redraw request and paletteChanged stay
    // set, so the next update that pacing allows composes again.
    if (stopped) return true;

    present(display, *screen);
    load.add(Load::present, timeDiff(engine.now(), composed));
    engine.redrawRequest = 0;
    // The older stamp has to be saved before latestPresent is overwritten, or the overlay's
    // interval would be 0.
    display.state.previousPresent = display.state.latestPresent;
    display.state.latestPresent = presentStamp(display);
    display.state.paletteChanged = 0;
    screen->dirty.clear();
    return true;
}

}  // namespace korvex
