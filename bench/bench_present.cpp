// The present path's time per frame for a 640 x 480 32-bit screen at zoom 1
// and 2 on the plain-memory device: the hand-off alone (the headless
// presenter only keeps the picture) and into a real window under a private
// Xvfb server (SDL's software renderer, not waiting for the retrace). The
// window's figures are left out without Xvfb.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "bench/best_times.h"
#include "bench/private_display.h"
#include "display/display_devices.h"
#include "display/screen_update.h"
#include "graphics/pixels.h"
#include "shell/runtime.h"

namespace {

using namespace korvex;

std::ostringstream quiet;
std::unique_ptr<bench::PrivateDisplay> privateDisplay;

platform::Platform makePlatform(bool window) {
    if (!window) return platform::makeHeadlessPlatform(quiet);
    std::string error;
    std::optional<platform::Platform> real = platform::makeRealPlatform(error);
    return std::move(*real);
}

// A screen with a gradient, presented once per iteration.
void presentFrames(benchmark::State& state, bool window, std::int32_t zoom) {
    if (window && (!privateDisplay || !privateDisplay->running())) {
        state.SkipWithError("no Xvfb");
        return;
    }
    // The demo's folder: the screen loads its system font from there.
    Runtime runtime(makePlatform(window), std::string(KORVEX_BINARY_DIR) + "/demo");
    Display& display = runtime.display();
    setVsyncWait(display, false);
    display.state.zoom = zoom;
    Screen& screen = makeScreen(runtime.graphics(), runtime.engine(), 640, 480, 32, 4);
    for (std::int32_t y = 0; y < 480; ++y) {
        fill(runtime.graphics(), screen.picture, 0, y, 640, 1,
             static_cast<std::uint32_t>(y * 0x010203));
    }
    if (window) runtime.window().show();
    for (auto _ : state)
        present(display, screen);
    state.SetItemsProcessed(state.iterations());
}

void BM_handOff(benchmark::State& state) {
    presentFrames(state, false, static_cast<std::int32_t>(state.range(0)));
}
void BM_window(benchmark::State& state) {
    presentFrames(state, true, static_cast<std::int32_t>(state.range(0)));
}

BENCHMARK(BM_handOff)->Name("present/hand-off/zoom")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_window)->Name("present/window/zoom")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    privateDisplay = std::make_unique<bench::PrivateDisplay>();
    if (privateDisplay->running()) setenv("DISPLAY", privateDisplay->name().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    bench::BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* path : {"present/hand-off/zoom", "present/window/zoom"}) {
        for (const char* zoom : {"1", "2"}) {
            // The reporter names a benchmark by its name and its argument.
            if (double ms = reporter[std::string(path) + zoom]; ms > 0) {
                std::printf("%s %s: %6.3f ms per frame (%4.1f %% of a 60 Hz frame)\n", path, zoom,
                            ms, ms * 6.0);
            }
        }
    }
    benchmark::Shutdown();
    privateDisplay.reset();
    return 0;
}
