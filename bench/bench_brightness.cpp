// The screen brightness on a 640 x 480 screen: the table paths and the
// dithered path against the per-pixel rule the table paths are checked
// against and against a plain copy of the screen's bytes. The ratios are
// printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/best_times.h"
#include "display/brightness.h"
#include "script/random.h"

namespace {

using namespace korvex;

// s.bits points into storage, so a copy of this object would still refer to the first object's
// buffer.
struct Screen640 {
    explicit Screen640(std::int32_t bits) : storage(640 * 480 * bits / 8) {
        // The fixed seed gives each run the same bytes, so the compared paths work on equal
        // content.
        std::mt19937 random(7);
        for (auto& b : storage)
            b = static_cast<std::uint8_t>(random());
        s.bits = storage.data();
        s.width = 640;
        s.height = 480;
        s.bitsPerPixel = bits;
        s.stride = static_cast<std::size_t>(640 * bits / 8);
        // Five bits per channel: each shift lifts its mask to the top of a colour byte, as 0x7C00
        // << 9 = 0xF80000 for red. The other depths set no shifts, because the brightness code
        // uses them for 16-bit pixels alone.
        if (bits == 16) {
            s.redMask = 0x7C00, s.greenMask = 0x03E0, s.blueMask = 0x001F;
            s.redShift = 9, s.greenShift = 6, s.blueShift = 3;
        } else {
            s.redMask = 0xFF0000, s.greenMask = 0x00FF00, s.blueMask = 0x0000FF;
        }
    }
    std::vector<std::uint8_t> storage;
    ScreenPixels s;
};

DitherMatrix matrix() {
    RandomGenerator r;
    return buildDitherMatrix(r);
}

template <bool Table>
void brightness(benchmark::State& state, std::int32_t bits, std::int32_t mode) {
    Screen640 screen(bits);
    DitherMatrix m = matrix();
    // The first pass flips this to 312, which in mode 2 adds 56 to a channel; the next takes 56
    // away. Neither level is 256, at which both functions return without touching a pixel.
    std::int32_t level = 200;
    for (auto _ : state) {
        // Alternating levels keep the pixels from settling at black.
        level = level == 200 ? 312 : 200;
        if (Table) {
            applyBrightness(screen.s, level, mode, m);
        } else {
            applyBrightnessPerPixel(screen.s, level, mode, m);
        }
        benchmark::DoNotOptimize(screen.storage.data());
    }
}

// Copies 640 * 480 * 4 = 1,228,800 bytes. The 24-bit dither is divided by this same time, though
// its screen holds 921,600 bytes.
void BM_memcpy32(benchmark::State& state) {
    Screen640 screen(32);
    std::vector<std::uint8_t> out(screen.storage.size());
    for (auto _ : state) {
        std::memcpy(out.data(), screen.storage.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
}
void BM_table32(benchmark::State& s) { brightness<true>(s, 32, 2); }
void BM_perPixel32(benchmark::State& s) { brightness<false>(s, 32, 2); }
void BM_table16(benchmark::State& s) { brightness<true>(s, 16, 2); }
void BM_perPixel16(benchmark::State& s) { brightness<false>(s, 16, 2); }
// Mode 0 takes the dithered path, as would any mode other than 2.
void BM_dither24(benchmark::State& s) { brightness<true>(s, 24, 0); }

BENCHMARK(BM_memcpy32);
BENCHMARK(BM_table32);
BENCHMARK(BM_perPixel32);
BENCHMARK(BM_table16);
BENCHMARK(BM_perPixel16);
BENCHMARK(BM_dither24);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korvex::bench::BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter;
    // A benchmark filter can leave some of these out, and their time then reads as 0. The three
    // tested here are the divisors; a missing per-pixel or dither time just prints a ratio of 0.
    if (t["BM_table32"] > 0 && t["BM_table16"] > 0 && t["BM_memcpy32"] > 0) {
        std::printf("32-bit table path: %6.2f x faster than per pixel, %6.2f x memcpy\n",
                    t["BM_perPixel32"] / t["BM_table32"], t["BM_table32"] / t["BM_memcpy32"]);
        std::printf("16-bit table path: %6.2f x faster than per pixel\n",
                    t["BM_perPixel16"] / t["BM_table16"]);
        std::printf("24-bit dither:     %6.2f x memcpy\n", t["BM_dither24"] / t["BM_memcpy32"]);
    }
    benchmark::Shutdown();
    return 0;
}
