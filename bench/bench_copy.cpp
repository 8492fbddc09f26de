// Opaque and transparent rectangle copies of a 640 x 480 32-bit frame
// against memcpy of the same bytes, with the ratios printed at the end.
// Target: the opaque copy at most 1.2 times memcpy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/best_times.h"
#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/rect_copies.h"

namespace {

using namespace korvex;

constexpr int kWidth = 640, kHeight = 480;

struct Frames {
    Frames() {
        // Place 0: a 32-bit frame of place 2 would count as a picture with
        // alpha (paletteFirst = paletteCount = 0) and take the blending path.
        source = g.frames.get(newFrame(g, kWidth, kHeight, 32, 0));
        destination = g.frames.get(newFrame(g, kWidth, kHeight, 32, 0));
        alphaSource = g.frames.get(newFrame(g, kWidth, kHeight, 32, 2));
        std::mt19937 random(1);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // A quarter of the pixels transparent, in runs as sprites have them.
                bool clear = ((x / 8) + y) % 4 == 0;
                std::uint32_t c = random();
                putPixelRaw(*source, x, y, clear ? kTransparentColour : c & 0xFFFFFF);
                putPixelRaw(*alphaSource, x, y, clear ? 0 : c | 0x80000000);
            }
        }
    }
    Graphics g;
    Frame* source;
    Frame* destination;
    Frame* alphaSource;  // half-transparent pixels with alpha, the rest skipped
};

Frames& frames() {
    static Frames f;
    return f;
}

void BM_memcpy(benchmark::State& state) {
    std::size_t bytes = std::size_t{kWidth} * kHeight * 4;
    Frames& f = frames();
    for (auto _ : state) {
        std::memcpy(f.destination->bits, f.source->bits, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_copy(benchmark::State& state) {
    Frames& f = frames();
    for (auto _ : state) {
        copy(f.g, *f.destination, 0, 0, *f.source, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
}

void BM_tcopy(benchmark::State& state) {
    Frames& f = frames();
    for (auto _ : state) {
        transparentCopy(f.g, *f.destination, 0, 0, *f.source, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
}

void BM_tcopyPerPixel(benchmark::State& state) {
    Frames& f = frames();
    for (auto _ : state) {
        transparentCopyPerPixel(f.g, *f.destination, 0, 0, *f.source, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
}

void BM_tcopyAlpha(benchmark::State& state) {
    Frames& f = frames();
    for (auto _ : state) {
        transparentCopy(f.g, *f.destination, 0, 0, *f.alphaSource, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_memcpy);
BENCHMARK(BM_copy);
BENCHMARK(BM_tcopy);
BENCHMARK(BM_tcopyPerPixel);
BENCHMARK(BM_tcopyAlpha);

// Keeps each benchmark's time per iteration for the ratios.
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korvex::bench::BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double reference = reporter["BM_memcpy"];
    if (reference > 0) {
        for (const char* name : {"BM_copy", "BM_tcopy", "BM_tcopyPerPixel", "BM_tcopyAlpha"}) {
            std::printf("%-18s %6.2f x memcpy\n", name, reporter[name] / reference);
        }
        std::printf("opaque copy target: at most 1.20 x memcpy\n");
    }
    benchmark::Shutdown();
    return 0;
}
