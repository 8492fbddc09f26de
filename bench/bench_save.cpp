// The save encoder against the definition's 256 scans, on 1 MiB of content
// shaped like a save game: records of small integers, flags, and Shift-JIS
// texts. Prints how many times faster the one-pass encoder is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "bench/best_times.h"
#include "script/save_encoding.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void putInt32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

const Bytes& saveLikeContent() {
    static const Bytes content = [] {
        std::mt19937 random(7);
        Bytes out;
        const char* text = "\x82\xb1\x82\xea\x82\xcd\x83\x5a\x81\x5b\x83\x75";  // Shift-JIS
        while (out.size() < (1u << 20)) {
            putInt32(out, 100);  // shape
            for (int i = 0; i < 100; ++i) {
                std::uint32_t kind = random() % 10;
                if (kind < 6) {  // a small integer or flag
                    putInt32(out, 1);
                    putInt32(out, random() % 8 == 0 ? random() % 100000 : random() % 4);
                } else if (kind < 8) {
                    putInt32(out, 3);
                    std::size_t length = 2 * (1 + random() % 6);
                    putInt32(out, static_cast<std::uint32_t>(length + 1));
                    for (std::size_t j = 0; j < length; ++j)
                        out.push_back(text[j % 12]);
                    out.push_back(0);
                } else {
                    putInt32(out, 0xFFFFFFFF);  // an element never assigned
                }
            }
        }
        out.resize(1u << 20);
        return out;
    }();
    return content;
}

void oneScanPerValue(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(korvex::encodeSaveByScans(saveLikeContent()));
}
void onePass(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(korvex::encodeSave(saveLikeContent()));
}
BENCHMARK(oneScanPerValue)->Unit(benchmark::kMillisecond);
BENCHMARK(onePass)->Unit(benchmark::kMillisecond);

// The console output, and the time of each benchmark for the ratio.
}  // namespace

int main(int argc, char** argv) {
    if (korvex::encodeSave(saveLikeContent()) != korvex::encodeSaveByScans(saveLikeContent())) {
        std::fprintf(stderr, "bench_save: the encoders disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    korvex::bench::BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("save encoding, 1 MiB: one pass is %.1f times faster than 256 scans\n",
                reporter["oneScanPerValue"] / reporter["onePass"]);
    benchmark::Shutdown();
    return 0;
}
