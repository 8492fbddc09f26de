// The composition of a 640 x 480 32-bit screen from an opaque base sprite
// and 30 colour-keyed full-screen sprites, against the same blits done by
// SDL_BlitSurface with a colour key; and 30 sprites scaled 2x against
// SDL_BlitScaled. Masks are smooth (large opaque regions, a few key runs per
// row) or noisy (every pixel keyed at random). Ratios are printed at the end.
// Targets: same size at most 1.0 x SDL on every mask, scaled at most 0.25 x.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/best_times.h"
#include "graphics/display_list.h"
#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/screen.h"
#include "script/engine.h"
#include "shell/runtime.h"

namespace {

using namespace korvex;

constexpr int kWidth = 640, kHeight = 480, kSprites = 30;

enum class Mask { smooth, noisy };

// Whether pixel (x, y) of sprite i shows the key. Smooth: outside a disc
// that moves from sprite to sprite; noisy: half the pixels at random.
bool keyed(Mask mask, int i, int x, int y, std::mt19937& random) {
    if (mask == Mask::noisy) return random() % 2 == 0;
    int cx = 160 + 10 * i, cy = 120 + 8 * i, dx = x * 2 - 2 * cx, dy = y * 2 - 2 * cy;
    return dx * dx + dy * dy > 4 * 200 * 200;
}

// One scene: our screen with its sprites, and SDL surfaces of the same pixels.
struct Scene {
    Scene(Mask mask, int spriteWidth, int spriteHeight)
        : runtime(platform::makeHeadlessPlatform(diagnostics), "."),
          g(runtime.graphics()),
          engine(runtime.engine()) {
        makeScreen(g, engine, kWidth, kHeight, 32, kSprites + 1);
        screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
        std::mt19937 random(7);
        for (int i = 0; i <= kSprites; ++i) {
            bool base = i == 0;
            int w = base ? kWidth : spriteWidth, h = base ? kHeight : spriteHeight;
            std::int32_t n = newFrame(g, w, h, 32, 0);
            Frame& frame = *g.frames.get(n);
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(
                    static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
                for (int x = 0; x < w; ++x) {
                    std::uint32_t c = random() & 0xFFFFFF;
                    if (c == kTransparentColour) c = 0;
                    if (!base && keyed(mask, i, x, y, random)) c = kTransparentColour;
                    putPixelRaw(frame, x, y, c);
                    row[x] = c;
                }
            }
            if (!base) SDL_SetColorKey(surface, SDL_TRUE, kTransparentColour);
            surfaces.push_back(surface);
            show(i, n, w, h);
        }
        engine.redrawRequest = 1;
    }
    ~Scene() {
        for (SDL_Surface* s : surfaces)
            SDL_FreeSurface(s);
        SDL_FreeSurface(screen);
    }

    // Sprite i shows frame n over the whole screen at priority i.
    void show(int i, std::int32_t n, int w, int h) {
        Screen& s = *g.screen;
        Sprite& sprite = s.sprites[static_cast<std::size_t>(i)];
        sprite.inUse = 1;
        sprite.frameSlot = n;
        sprite.srcX = sprite.srcY = 0;
        sprite.srcW = w, sprite.srcH = h;
        sprite.x = sprite.y = 0;
        sprite.w = kWidth, sprite.h = kHeight;
        sprite.priority = i;
        insertSprite(s, sprite, i);
    }

    void composeOurs() { compose(g, engine, 0); }
    void composeSdl(bool scaled) {
        SDL_BlitSurface(surfaces[0], nullptr, screen, nullptr);
        for (std::size_t i = 1; i < surfaces.size(); ++i) {
            if (scaled) {
                SDL_BlitScaled(surfaces[i], nullptr, screen, nullptr);
            } else {
                SDL_BlitSurface(surfaces[i], nullptr, screen, nullptr);
            }
        }
    }

    // A headless runtime for the engine (its redraw flag and window title).
    std::ostringstream diagnostics;
    Runtime runtime;
    Graphics& g;
    Engine& engine;
    SDL_Surface* screen = nullptr;
    std::vector<SDL_Surface*> surfaces;
};

Scene& scene(Mask mask, bool scaled) {
    static std::map<int, std::unique_ptr<Scene>> scenes;
    int key = static_cast<int>(mask) * 2 + scaled;
    auto& s = scenes[key];
    if (!s) {
        s = scaled ? std::make_unique<Scene>(mask, kWidth / 2, kHeight / 2)
                   : std::make_unique<Scene>(mask, kWidth, kHeight);
    }
    return *s;
}

template <Mask M, bool Scaled>
void BM_compose(benchmark::State& state) {
    Scene& s = scene(M, Scaled);
    for (auto _ : state) {
        s.composeOurs();
        benchmark::ClobberMemory();
    }
    state.counters["sprites"] = s.g.screen->spritesDrawn;
}

template <Mask M, bool Scaled>
void BM_sdl(benchmark::State& state) {
    Scene& s = scene(M, Scaled);
    for (auto _ : state) {
        s.composeSdl(Scaled);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_compose<Mask::smooth, false>)->Name("compose/smooth")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sdl<Mask::smooth, false>)->Name("sdl/smooth")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compose<Mask::noisy, false>)->Name("compose/noisy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sdl<Mask::noisy, false>)->Name("sdl/noisy")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compose<Mask::smooth, true>)
    ->Name("compose/scaled/smooth")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sdl<Mask::smooth, true>)->Name("sdl/scaled/smooth")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compose<Mask::noisy, true>)
    ->Name("compose/scaled/noisy")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sdl<Mask::noisy, true>)->Name("sdl/scaled/noisy")->Unit(benchmark::kMillisecond);

// Keeps each benchmark's best time per iteration (ms) for the ratios.
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korvex::bench::BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Pair {
        const char* ours;
        const char* sdl;
        double target;
    };
    for (Pair p :
         {Pair{"compose/smooth", "sdl/smooth", 1.0}, Pair{"compose/noisy", "sdl/noisy", 1.0},
          Pair{"compose/scaled/smooth", "sdl/scaled/smooth", 0.25},
          Pair{"compose/scaled/noisy", "sdl/scaled/noisy", 0.25}}) {
        double ours = reporter[p.ours], sdl = reporter[p.sdl];
        if (ours <= 0 || sdl <= 0) continue;
        std::printf("%-22s %7.3f ms per frame, SDL %7.3f ms: %5.2f x SDL (target at most %.2f)\n",
                    p.ours, ours, sdl, ours / sdl, p.target);
    }
    benchmark::Shutdown();
    return 0;
}
