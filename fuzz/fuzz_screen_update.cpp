// The screen update with arbitrary display state: screens of every depth and
// of odd or tiny sizes, any zoom, brightness level, translucency mode,
// palette fade and dirty rectangle, with and without the statistics overlay,
// must present without reading or writing outside the pictures.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "display/display.h"
#include "display/palette.h"
#include "display/screen_update.h"
#include "fuzz/fuzz_input.h"
#include "graphics/graphics.h"
#include "platform/platform.h"
#include "script/engine.h"

namespace {

using namespace korvex;

// A host that never blocks: waits and updates return at once, message boxes get their default
// answer, and time passes only when the clock is asked. A given input therefore sees the same
// times on each run.
class QuietHost final : public Host {
public:
    // Each reading is 7 ms after the last: 7, 14, 21.
    std::int32_t gameClock() override { return now_ms += 7; }
    platform::LocalTime localTime() override { return {2000, 1, 1, 6, 0, 0, 0, 0}; }
    void pumpMessages() override {}
    bool waitForEvents(std::int32_t) override { return false; }
    platform::BoxAnswer messageBox(platform::BoxKind, platform::BoxButtons buttons,
                                   std::string_view, std::string_view) override {
        return platform::defaultAnswer(buttons);
    }
    void setWindowTitle(std::string_view) override {}
    bool updateScreen() override { return false; }
    std::optional<std::int32_t> nextScreenUpdate(std::int32_t) override { return std::nullopt; }
    void readMousePosition() override {}
    void closeMainWindow() override {}
    // Public so that the target can read the time without moving it on, as gameClock() would.
    std::int32_t now_ms = 0;
};

}  // namespace

// The first bytes make the screen and scatter 64 pixel bytes over it. The rest is a list of
// commands that change display state, and state gathered over several commands is presented
// together at the next update.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput in(data, size);
    QuietHost host;
    Engine engine(host, GameFiles("/nonexistent"));
    Graphics graphics;
    std::ostringstream quiet;
    platform::Platform platform = platform::makeHeadlessPlatform(quiet);
    Display display{
        engine,          graphics, *platform.window, *platform.presenter, *platform.surfaces,
        *platform.clock, {}};

    static constexpr std::int32_t kDepths[] = {8, 16, 24, 32};
    // Neither size can be zero: a byte is at most 255, so widths run from 1 to 256 and heights
    // from 1 to 120.
    std::int32_t width = in.byte() % 300 + 1;
    std::int32_t height = in.byte() % 120 + 1;
    makeScreen(graphics, engine, width, height, kDepths[in.byte() % 4], 4);
    Frame& picture = graphics.screen->picture;
    // Without pixels, bytes could be 0 and the remainder below undefined, hence the hasPixels()
    // test. Negative words become huge unsigned values before the remainder, so the index stays
    // below bytes.
    for (std::size_t i = 0; i < 64 && picture.hasPixels(); ++i) {
        std::size_t bytes = picture.rowBytes() * static_cast<std::size_t>(picture.height);
        picture.bits[static_cast<std::size_t>(static_cast<std::int32_t>(in.word())) % bytes] =
            in.byte();
    }
    // Each turn takes at least the selector byte, so the loop ends with the input.
    while (!in.empty()) {
        DisplayState& s = display.state;
        switch (in.byte() % 6) {
            case 0: s.zoom = in.byte() % 3; break;
            case 1:
                // The remainder keeps the sign of the word, so levels run from -2047 to 2047.
                s.screenBrightness = static_cast<std::int32_t>(in.word()) % 2048;
                s.brightnessFadeFrom = s.screenBrightness;
                s.brightnessFadeTo = static_cast<std::int32_t>(in.word()) % 2048;
                s.brightnessFadeStart = host.now_ms;
                // From 499 ms before the start to 499 ms after it, so fades that have already
                // ended, or have no length, come up too.
                s.brightnessFadeEnd = host.now_ms + static_cast<std::int32_t>(in.word()) % 500;
                break;
            case 2:
                graphics.translucencyMode = in.byte() % 3;
                s.showFrameRate = in.byte() & 1;
                s.stampsInCycles = in.byte() & 1;
                break;
            case 3: {
                std::size_t i = in.byte();
                graphics.systemPalette.fadeTarget[i] = {in.byte(), in.byte(), in.byte()};
                graphics.systemPalette.fadeLastTime[i] = static_cast<std::int32_t>(in.word());
                graphics.systemPalette.fadeEndTime[i] = static_cast<std::int32_t>(in.word());
                break;
            }
            case 4:
                // Coordinates from -399 to 399 can lie outside the screen on either side.
                markScreenDirty(*graphics.screen, static_cast<std::int32_t>(in.word()) % 400,
                                static_cast<std::int32_t>(in.word()) % 400);
                break;
            default:
                engine.redrawRequest = in.byte() & 1;
                s.paletteChanged = in.byte() & 1;
                updateScreen(display);
                break;
        }
    }
    // A last forced redraw presents whatever was set after the final update command, and gives
    // inputs without such a command one update.
    engine.redrawRequest = 1;
    updateScreen(display);
    return 0;
}
