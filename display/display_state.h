#pragma once
// The display's state: the flags and counters of the screen update and its
// frame pacing, the screen brightness and its fade, and the display device
// and screen mode. One plain struct, owned by the Runtime beside the Engine
// (which holds redrawRequest, the frame counter, quitState and the load
// statistics) and Graphics (which holds translucencyMode, screenDepth and
// the system palette).
#include <array>
#include <cstdint>

namespace korvex {

// Display devices: the device for pictures in plain memory copied into the
// window (GDI class; 0x10 is accepted as the same), and the accelerated
// device with its surfaces (DirectDraw class).
constexpr std::int32_t kDeviceNone = -1;
constexpr std::int32_t kDeviceGdi = 0;
constexpr std::int32_t kDeviceGdiAlias = 0x10;
constexpr std::int32_t kDeviceDirectDraw = 0x20;

// Screen modes.
constexpr std::int32_t kModeUnset = -1;
constexpr std::int32_t kModeWindow = 0;
constexpr std::int32_t kModeFullScreen = 1;

struct DisplayState {
    // --- Update flags and counters ---
    // The palette or the brightness changed since the last present.
    std::int32_t paletteChanged = 0;
    std::int32_t lastUpdateTime = 0;  // game clock at the last update step, ms
    std::int32_t lastIdleTick = 0;    // game clock when the counter last advanced idle, ms
    // 0 for no limit, or frames per second (60, 30, 24, 15, 10, 5).
    std::int32_t frameRateLimit = 0;
    bool showFrameRate = false;  // the statistics overlay
    // 1: waitframe waits for the next change of the frame counter.
    std::int32_t vsyncWait = 1;
    // Bit 1: do not page-flip; bit 0: flipping suspended under a message box.
    std::int32_t flipMode = 2;
    std::int32_t zoom = 1;  // 1 or 2

    // Present time stamps: cycles when the processor has a cycle counter,
    // else game clock ms. Set by the shell from CPU detection.
    bool stampsInCycles = false;
    std::int32_t cpuClockHz = 33'000'000;
    std::uint64_t previousPresent = 0;
    std::uint64_t latestPresent = 0;
    // The last 16 present intervals, filled while the overlay is drawn.
    std::array<std::int32_t, 16> intervalRing{};
    std::int32_t ringIndex = 0;
    std::int32_t averageFrameRate = 0;
    std::int64_t presentCount = 0;  // presents so far (screenshots follow it)

    // --- Brightness (0 black, 256 unchanged, 512 white) and its fade, in
    // the time base of the script tasks' wakeTime ---
    std::int32_t screenBrightness = 256;
    std::int32_t brightnessFadeStart = 0;
    std::int32_t brightnessFadeEnd = 1;
    std::int32_t brightnessFadeFrom = 256;
    std::int32_t brightnessFadeTo = 256;
    // The palette fade end times at the last comparison of the fade step.
    std::array<std::int32_t, 256> seenFadeEndTime{};

    // --- Display device and screen mode ---
    // Use the accelerated (DirectDraw-class) device: 1 yes, 0 no, -1 not
    // available. From the registry or the settings file.
    std::int32_t ddMode = 1;
    // Where that device keeps its surfaces: 0 video, 1 system memory, 2 AGP.
    std::int32_t ddMemory = 1;
    // The full-screen depth 8, 16, 24 or 32; setting it sets Graphics::screenDepth too.
    std::int32_t ddColorDepth = 24;
    std::int32_t displayDevice = kDeviceNone;
    std::int32_t screenMode = kModeUnset;
    std::int32_t startScreenMode = kModeUnset;
    std::int32_t screenWidth = 640;  // follow the Screen once one is made
    std::int32_t screenHeight = 480;
    std::int32_t desktopDepth = 32;
    // Full screen only: 1 while the menu bar is pulled into view.
    std::int32_t menuShown = 0;
    // The accelerated device answered its initialisation (it is kept for the
    // rest of the run), or failed it (it stays unavailable).
    bool directDrawReady = false;
    bool directDrawFailed = false;
    // The accelerated device's 8-bit palette exists, and is attached to the
    // current primary surface.
    bool directDrawPaletteCreated = false;
    bool directDrawPaletteAttached = false;
};

inline bool usesDirectDraw(const DisplayState& state) {
    return state.displayDevice == kDeviceDirectDraw;
}

}  // namespace korvex
