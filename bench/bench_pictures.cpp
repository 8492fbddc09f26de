// bmpload of a 640 x 480 game-like picture (gradients, flat panels,
// text-like strokes, a little noise) into a 32-bit frame, per load, from the
// file in the game folder to the placed pixels: FC and FD pictures written
// by our encoder and by two others (one that writes colours raw with short
// copies, one that copies whatever it can), against libpng reading and
// decoding the same picture saved as PNG with libpng's defaults.
// Target: the FC picture of raw colours and short copies at most 0.6 x libpng.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/best_times.h"
#include "graphics/frame.h"
#include "shell/runtime.h"
#include "tools/pic/fc_encoder.h"
#include "tools/pic/fd_encoder.h"
#include "tools/pic/greedy_encoders.h"
#include "tools/pic/png_file.h"
#include "tools/pic/sample_pictures.h"

namespace {

using namespace korvex;

constexpr int kWidth = 640, kHeight = 480;
constexpr double kTarget = 0.6;

struct Picture {
    std::string name;     // pic\NAME.bmp
    std::string encoder;  // who wrote it
    std::size_t bytes = 0;
};

// A game folder with the pictures, and a headless runtime over it.
struct Game {
    Game()
        : folder(std::filesystem::temp_directory_path() /
                 ("korvex-bench-pictures-" + std::to_string(::getpid()))),
          runtime(platform::makeHeadlessPlatform(diagnostics), make(folder)) {
        frame = runtime.graphics().frames.get(
            newFrame(runtime.graphics(), kWidth, kHeight, 32, kPlacePlainMemory));
        const pic::Image image = pic::samplePicture({kWidth, kHeight, false, 3, 1});
        write("fc_ours", "ours", pic::encodeFc(image));
        write("fc_literals", "raw colours, short copies",
              pic::encodeFcGreedy(image, pic::GreedyStyle::literals));
        write("fc_copies", "copies", pic::encodeFcGreedy(image, pic::GreedyStyle::copies));
        write("fd_ours", "ours", pic::encodeFd(image));
        write("fd_literals", "raw colours, short copies",
              pic::encodeFdGreedy(image, pic::GreedyStyle::literals));
        write("fd_copies", "copies", pic::encodeFdGreedy(image, pic::GreedyStyle::copies));
        std::string error;
        std::vector<std::uint8_t> png = *pic::writePng(image, error);
        png_path = (folder / "picture.png").string();
        std::ofstream(png_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        png_bytes = png.size();
    }
    ~Game() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    static std::filesystem::path make(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "pic");
        return folder;
    }
    void write(const char* name, const char* encoder, const std::vector<std::uint8_t>& file) {
        std::ofstream(folder / "pic" / (std::string(name) + ".bmp"), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        pictures.push_back({name, encoder, file.size()});
    }

    std::filesystem::path folder;
    std::ostringstream diagnostics;
    Runtime runtime;
    Frame* frame = nullptr;
    std::vector<Picture> pictures;
    std::string png_path;
    std::size_t png_bytes = 0;
};

Game& game() {
    static Game g;
    return g;
}

// bmpload's work: LoadPicture of pic\NAME.bmp at (0, 0), plain placement.
void bmpload(benchmark::State& state, const std::string& name) {
    Game& g = game();
    Graphics& graphics = g.runtime.graphics();
    for (auto _ : state) {
        graphics.loadPicture(g.runtime.engine(), graphics, *g.frame, 0, 0, name, 0, 0, 1);
        benchmark::ClobberMemory();
    }
    if (!g.diagnostics.str().empty()) state.SkipWithError(g.diagnostics.str().c_str());
}

// libpng's simplified reader from the file into 32-bit BGRA rows, as a frame
// holds them.
void libpng(benchmark::State& state) {
    Game& g = game();
    std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_file(&image, g.png_path.c_str());
        image.format = PNG_FORMAT_BGRA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Game& g = game();
    benchmark::RegisterBenchmark("libpng", libpng)->Unit(benchmark::kMicrosecond);
    for (const Picture& p : g.pictures) {
        benchmark::RegisterBenchmark(("bmpload/" + p.name).c_str(), bmpload, p.name)
            ->Unit(benchmark::kMicrosecond);
    }
    korvex::bench::BestTimes best;
    benchmark::RunSpecifiedBenchmarks(&best);

    const double reference = best["libpng"];
    std::printf("\n640 x 480 into a 32-bit frame, per load (best run); PNG %zu bytes, %.0f us\n",
                g.png_bytes, reference);
    std::printf("%-12s %-26s %9s %8s %8s %8s\n", "picture", "written by", "bytes", "us", "x libpng",
                "target");
    for (const Picture& p : g.pictures) {
        const double t = best["bmpload/" + p.name];
        std::printf("%-12s %-26s %9zu %8.0f %8.2f", p.name.c_str(), p.encoder.c_str(), p.bytes, t,
                    reference > 0 ? t / reference : 0.0);
        if (p.name == "fc_literals") std::printf(" %8.2f", kTarget);
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
