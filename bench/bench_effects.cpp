// The transitions and filters on 640 x 480 frames of 32 and 16 bits, each
// against memcpy of the same number of bytes (one frame's pixels), with
// every set of row loops this processor runs. Every iteration times one
// memcpy and then one effect, so that each pair meets the same load on a
// shared machine; the ratio of their best times is printed at the end
// beside its target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/transitions.h"
#include "script/random.h"

namespace {

using namespace korvex;

constexpr std::int32_t kWidth = 640, kHeight = 480;

// Frames 0, 1 (the pictures), 2 (the destination), 3 (an 8-bit mask: a
// diagonal wipe with a little noise), 4 (a smaller picture for the stretch)
// and 5 (an 8-bit displacement map of two slow waves, as for heat haze).
struct Pictures {
    explicit Pictures(std::int32_t depth, const EffectKernels& kernels) {
        RandomGenerator generator;
        g.ditherMatrix = buildDitherMatrix(generator);
        g.effectKernels = &kernels;
        g.processorHasMmx = true;
        std::mt19937 random(5);
        for (std::int32_t n = 0; n < 3; ++n)
            paint(newFrame(g, kWidth, kHeight, depth, 1), random);
        Frame& mask = *g.frames.get(newFrame(g, kWidth, kHeight, 8, 1));
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                *mask.pixelAddress(x, y) =
                    static_cast<std::uint8_t>((x + y) * 255 / (kWidth + kHeight) ^ random() % 4);
            }
        }
        paint(newFrame(g, 400, 300, depth, 1), random);
        Frame& map = *g.frames.get(newFrame(g, kWidth, kHeight, 8, 1));
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                auto across = static_cast<std::int32_t>(8 + 7 * std::sin(y / 9.0));
                auto down = static_cast<std::int32_t>(8 + 7 * std::sin(x / 13.0));
                *map.pixelAddress(x, y) = static_cast<std::uint8_t>(across | down << 4);
            }
        }
    }
    void paint(std::int32_t n, std::mt19937& random) {
        Frame& f = *g.frames.get(n);
        for (std::size_t i = 0; i < f.rowBytes() * static_cast<std::size_t>(f.height); ++i)
            f.bits[i] = static_cast<std::uint8_t>(random());
    }
    Frame& f(std::int32_t n) { return *g.frames.get(n); }
    Graphics g;
};

using Effect = std::function<void(Pictures&)>;

struct Measured {
    const char* name;
    double target;  // at most this many times memcpy; 0 without a target
    Effect run;
};

const Measured kEffects[] = {
    {"dissolvefill", 1.5,
     [](Pictures& p) { dissolveFill(p.g, p.f(2), 0, 0, kWidth, kHeight, 0x336699, 64, 192); }},
    {"dissolvecopy", 1.5,
     [](Pictures& p) { dissolveCopy(p.g, p.f(2), 0, 0, p.f(0), 0, 0, kWidth, kHeight, 64, 192); }},
    {"crossfade", 2.0,
     [](Pictures& p) {
         crossfade(p.g, p.f(2), 0, 0, p.f(0), 0, 0, p.f(1), 0, 0, kWidth, kHeight, 100);
     }},
    {"maskfade", 2.0,
     [](Pictures& p) {
         maskFade(p.g, p.f(2), 0, 0, p.f(0), 0, 0, p.f(1), 0, 0, p.f(3), 0, 0, kWidth, kHeight, -40,
                  0);
     }},
    {"blur", 3.0, [](Pictures& p) { blur(p.g, p.f(2), 0, 0, p.f(0), 0, 0, kWidth, kHeight); }},
    {"stretch", 3.0,
     [](Pictures& p) { stretch(p.g, p.f(2), 0, 0, kWidth, kHeight, p.f(4), 0, 0, 400, 300); }},
    {"ripple", 4.0,
     [](Pictures& p) {
         ripple(p.g, p.f(2), 0, 0, p.f(0), 0, 0, p.f(1), 0, 0, kWidth, kHeight, 24, 64, 200);
     }},
    {"displace", 4.0,
     [](Pictures& p) {
         displace(p.g, p.f(2), 0, 0, p.f(0), 0, 0, p.f(5), 0, 0, kWidth, kHeight, 24);
     }},
    // No effect: one frame's pixels copied into the destination frame, the
    // floor that moving these frames' bytes sets for the effects.
    {"framecopy", 0,
     [](Pictures& p) { std::memcpy(p.f(2).bits, p.f(0).bits, p.f(0).rowBytes() * kHeight); }},
    {"alphacopy", 0,
     [](Pictures& p) { alphaCopy(p.g, p.f(2), 0, 0, p.f(0), 0, 0, kWidth, kHeight, 160); }},
    {"mosaic", 0,
     [](Pictures& p) { mosaic(p.g, p.f(2), 0, 0, p.f(0), 0, 0, kWidth, kHeight, 8, 3); }},
    {"subpixelcopy", 0,
     [](Pictures& p) {
         subpixelCopy(p.g, p.f(2), 0, 0, p.f(0), 0.25, 0.5, kWidth - 1, kHeight - 1, 2.2);
     }},
};

// The best ratio of effect to memcpy time seen by each benchmark, with the
// best times of the two (microseconds) in the pair that gave it.
struct Ratio {
    double ratio, effectMicros, copyMicros;
};
std::map<std::string, Ratio> bestRatios;

void effect(benchmark::State& state, const Measured* m, std::int32_t depth,
            const EffectKernels* kernels, std::string name) {
    using Clock = std::chrono::steady_clock;
    Pictures pictures(depth, *kernels);
    std::vector<std::uint8_t> from(pictures.f(2).rowBytes() * kHeight, 7), to(from.size());
    Clock::duration bestCopy = Clock::duration::max(), bestEffect = bestCopy;
    // Both touch their memory once first, so that no page faults are timed.
    std::memcpy(to.data(), from.data(), to.size());
    m->run(pictures);
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        m->run(pictures);
        benchmark::DoNotOptimize(pictures.f(2).bits);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        bestCopy = std::min(bestCopy, t1 - t0);
        bestEffect = std::min(bestEffect, t2 - t1);
    }
    using Micros = std::chrono::duration<double, std::micro>;
    Ratio r{Micros(bestEffect) / Micros(bestCopy), Micros(bestEffect).count(),
            Micros(bestCopy).count()};
    auto [it, fresh] = bestRatios.emplace(name, r);
    if (!fresh && r.ratio < it->second.ratio) it->second = r;
    state.counters["x_memcpy"] = r.ratio;
}

std::string nameOf(const char* effect, std::int32_t depth, const char* kernels) {
    return std::string("BM_") + effect + "/" + std::to_string(depth) + "/" + kernels;
}

}  // namespace

int main(int argc, char** argv) {
    // Every set of row loops this processor runs, the widest first.
    const EffectKernels* sets[4];
    std::int32_t count = availableEffectKernels(sets, 4);
    std::reverse(sets, sets + count);
    for (std::int32_t depth : {32, 16}) {
        for (const Measured& m : kEffects) {
            for (std::int32_t k = 0; k < count; ++k) {
                std::string name = nameOf(m.name, depth, sets[k]->name);
                benchmark::RegisterBenchmark(name.c_str(), effect, &m, depth, sets[k], name);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf(
        "\nBest paired times against memcpy of one frame's bytes (the widest row loops that ran; "
        "the others in brackets):\n");
    for (std::int32_t depth : {32, 16}) {
        for (const Measured& m : kEffects) {
            const Ratio* first = nullptr;
            std::string others;
            for (std::int32_t k = 0; k < count; ++k) {
                auto t = bestRatios.find(nameOf(m.name, depth, sets[k]->name));
                if (t == bestRatios.end()) continue;
                if (!first) {
                    first = &t->second;
                    std::printf("  %2d-bit %-13s %-8s %6.2f x memcpy (%7.1f us, memcpy %5.1f us)",
                                depth, m.name, sets[k]->name, first->ratio, first->effectMicros,
                                first->copyMicros);
                    continue;
                }
                char text[64];
                std::snprintf(text, sizeof text, "%s%s %.2f", others.empty() ? "" : ", ",
                              sets[k]->name, t->second.ratio);
                others += text;
            }
            if (!first) continue;
            if (!others.empty()) std::printf("  [%s]", others.c_str());
            if (m.target > 0) {
                std::printf("  target %.1f: %s", m.target,
                            first->ratio <= m.target ? "met" : "missed");
            }
            std::printf("\n");
        }
    }
    benchmark::Shutdown();
    return 0;
}
