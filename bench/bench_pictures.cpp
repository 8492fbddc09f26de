// Decoding a 640 x 480 game-like picture (gradients, flat panels, text-like
// strokes, a little noise) stored as FC, as FD and as PNG, each into 32 bits,
// with the file sizes and the time ratios against libpng printed at the end.
// Target: FC and FD decoding into a 32-bit frame at most 1.0 x libpng.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/best_times.h"
#include "graphics/graphics.h"
#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/load_picture.h"
#include "tools/pic/fc_encoder.h"
#include "tools/pic/fd_encoder.h"
#include "tools/pic/png_file.h"
#include "tools/pic/sample_pictures.h"

namespace {

using namespace korvex;

constexpr int kWidth = 640, kHeight = 480;

struct Files {
    Files() {
        const pic::Image image = pic::samplePicture({kWidth, kHeight, false, 3, 1});
        fc = pic::encodeFc(image);
        fd = pic::encodeFd(image);
        std::string error;
        png = *pic::writePng(image, error);
        frame = graphics.frames.get(newFrame(graphics, kWidth, kHeight, 32, kPlacePlainMemory));
    }
    std::vector<std::uint8_t> fc, fd, png;
    BitReaderTables tables;
    Graphics graphics;
    Frame* frame;
};

Files& files() {
    static Files f;
    return f;
}

// Plain placement: paletteFirst = paletteCount, not 255.
const PictureParameters kPlain{0, 0, 0, 0, 1};

void BM_fc(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        drawPicture(f.tables, f.graphics, *f.frame, f.fc, kPlain);
        benchmark::ClobberMemory();
    }
}

void BM_fd(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        drawPicture(f.tables, f.graphics, *f.frame, f.fd, kPlain);
        benchmark::ClobberMemory();
    }
}

// libpng's simplified reader into 32-bit BGRA rows, as a frame holds them.
void BM_png(benchmark::State& state) {
    Files& f = files();
    std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, f.png.data(), f.png.size());
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_png);
BENCHMARK(BM_fc);
BENCHMARK(BM_fd);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korvex::bench::BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Files& f = files();
    std::printf("sizes: PNG %zu bytes, FC %zu bytes (%.2f x PNG), FD %zu bytes (%.2f x PNG)\n",
                f.png.size(), f.fc.size(), double(f.fc.size()) / double(f.png.size()), f.fd.size(),
                double(f.fd.size()) / double(f.png.size()));
    const double reference = reporter["BM_png"];
    if (reference > 0) {
        for (const char* name : {"BM_fc", "BM_fd"}) {
            std::printf("%-6s %6.2f x libpng\n", name, reporter[name] / reference);
        }
        std::printf("target: at most 1.00 x libpng (aim 0.50)\n");
    }
    benchmark::Shutdown();
    return 0;
}
