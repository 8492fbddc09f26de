// A 20-character Japanese line at 24 pixels drawn into a 640 x 480 32-bit
// frame in each mode, with the glyph cache warm and emptied before every
// line, against FreeType rendering the same glyphs of the same face straight
// into a buffer. The target: a cached line costs at most 0.3 times FreeType's
// rendering of it. Microseconds per line and the ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

#include "bench/best_times.h"
#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/text_drawing.h"
#include "platform/freetype/fontconfig_faces.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/text_encoding.h"

namespace {

using namespace korvex;

constexpr const char* kLine = "吾輩は猫である。名前はまだ無い。どこで生";
constexpr std::int32_t kSize = 24;
const std::uint32_t kEdges[] = {0x000000, kEdge65Levels, kEdge5Levels};
const char* const kModeNames[] = {"one bit with edge", "65 levels", "5 levels"};

struct TextBench {
    TextBench()
        : fonts(platform::makeFreeTypeFonts(platform::installedFontConfiguration(), std::cerr)) {
        graphics.text.fonts = fonts.get();
        graphics.textFont = platform::sjis("ＭＳ 明朝");
        frame = graphics.frames.get(newFrame(graphics, 640, 480, 32, kPlacePlainMemory));
        fill(graphics, *frame, 0, 0, 640, 480, 0x203050);
        text = platform::sjis(kLine);
    }
    void draw(std::uint32_t edge) {
        drawText(graphics, *frame, {16, 200, kSize, kSize, 0xFFFFFF, edge}, text);
    }
    Graphics graphics;
    std::unique_ptr<platform::FontService> fonts;
    Frame* frame = nullptr;
    std::string text;
};

void BM_cached(benchmark::State& state) {
    TextBench b;
    std::uint32_t edge = kEdges[state.range(0)];
    b.draw(edge);
    for (auto _ : state) {
        b.draw(edge);
        benchmark::DoNotOptimize(b.frame->bits);
    }
}

void BM_uncached(benchmark::State& state) {
    TextBench b;
    std::uint32_t edge = kEdges[state.range(0)];
    for (auto _ : state) {
        b.graphics.text.glyphs.useFace("");  // the next drawing finds nothing
        b.draw(edge);
        benchmark::DoNotOptimize(b.frame->bits);
    }
}

// FreeType alone: the same face at the same size, each glyph loaded,
// rendered and its rows copied into a buffer.
void BM_freetype(benchmark::State& state) {
    std::ostringstream warnings;
    platform::FontconfigFaces faces(platform::installedFontConfiguration(), warnings);
    std::optional<platform::FaceFile> file = faces.find("ＭＳ 明朝");
    FT_Library library;
    FT_Face face;
    if (!file || FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, file->path.c_str(), file->index, &face) != 0) {
        state.SkipWithError("no IPA Mincho");
        return;
    }
    FT_Set_Pixel_Sizes(face, kSize, kSize);
    std::vector<char32_t> characters;
    std::string sjis = platform::sjis(kLine);
    for (std::size_t i = 0; i + 1 < sjis.size(); i += 2) {
        auto code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(sjis[i]) << 8 |
                                               static_cast<std::uint8_t>(sjis[i + 1]));
        characters.push_back(platform::sjisCharacter(code).value_or(U'?'));
    }
    bool mono = state.range(0) == 0;
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    std::vector<std::uint8_t> out(4096);
    for (auto _ : state) {
        for (char32_t c : characters) {
            FT_Load_Char(face, c, flags);
            FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL);
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            std::size_t rowBytes = static_cast<std::size_t>(bitmap.pitch);
            for (unsigned y = 0; y < bitmap.rows && (y + 1) * rowBytes <= out.size(); ++y) {
                std::memcpy(out.data() + y * rowBytes, bitmap.buffer + y * rowBytes, rowBytes);
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

BENCHMARK(BM_cached)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_uncached)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_freetype)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korvex::bench::BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter;
    std::printf("\nmicroseconds per line (best)   cached  uncached  FreeType  cached/FreeType\n");
    for (int mode = 0; mode < 3; ++mode) {
        std::string arg = std::to_string(mode);  // the reporter joins name and argument
        double cached = t["BM_cached" + arg], uncached = t["BM_uncached" + arg],
               freetype = t["BM_freetype" + arg];
        if (cached <= 0 || freetype <= 0) continue;
        std::printf("%-28s %8.1f %9.1f %9.1f %10.2f (target 0.30)\n", kModeNames[mode], cached,
                    uncached, freetype, cached / freetype);
    }
    benchmark::Shutdown();
    return 0;
}
