// Movies in a headless run: the builtin waits for the movie's length in game
// time, its sound lies in the dump where it played, and files that are
// missing or do not decode are handled as the movie window would.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/game_folder.h"
#include "platform/media_encoding.h"
#include "platform/movie_decoder.h"
#include "platform/platform.h"
#include "shell/runtime.h"
#include "support/audio_dump.h"
#include "tools/media/wave_writer.h"

namespace korvex {
namespace {

using testing::SoundRun;

constexpr std::uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00};

// `frames` pictures of 32 x 24 at 10 a second, picture i all of colour
// kColours[i % 5]; with a 440 Hz tone as long as the pictures.
void writeClip(const std::filesystem::path& file, int frames, bool withSound) {
    std::vector<platform::RgbImage> pictures;
    for (int i = 0; i < frames; ++i) {
        pictures.push_back({32, 24, std::vector<std::uint32_t>(32 * 24, kColours[i % 5])});
    }
    std::vector<std::int16_t> sound;
    if (withSound) sound = tools::sineTone(440, 44100, 2, static_cast<std::size_t>(4410 * frames));
    std::string error;
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(platform::writeMovieFile(file, "msvideo1", pictures, 10, sound, error)) << error;
}

TEST(MovieDecoding, RawPicturesComeBackPixelForPixel) {
    testing::TempGame folder;
    platform::RgbImage p{8, 4, {}};
    for (int i = 0; i < 32; ++i)
        p.pixels.push_back(static_cast<std::uint32_t>(i * 0x070503));
    std::string error;
    ASSERT_TRUE(
        platform::writeMovieFile(folder.root() / "raw.avi", "rawvideo", {p, p}, 10, {}, error))
        << error;
    std::unique_ptr<platform::MovieDecoder> movie =
        platform::openMovie(folder.root() / "raw.avi", error);
    ASSERT_TRUE(movie) << error;
    platform::MovieFrame frame;
    ASSERT_TRUE(movie->next(frame));
    EXPECT_EQ(frame.picture.pixels, p.pixels);
}

TEST(MovieDecoding, PicturesComeInOrderWithTheirTimesAndTheLength) {
    testing::TempGame folder;
    writeClip(folder.root() / "clip.avi", 5, false);
    std::string error;
    std::unique_ptr<platform::MovieDecoder> movie =
        platform::openMovie(folder.root() / "clip.avi", error);
    ASSERT_TRUE(movie) << error;
    EXPECT_EQ(movie->width(), 32);
    EXPECT_EQ(movie->height(), 24);
    platform::MovieFrame frame;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(movie->next(frame)) << i;
        EXPECT_EQ(frame.time_ms, 100 * i);
        EXPECT_EQ(frame.picture.at(7, 5), kColours[i]);
    }
    EXPECT_FALSE(movie->next(frame));
    EXPECT_EQ(movie->length_ms(), 500);
}

TEST(MoviePlayback, TheBuiltinTakesTheMoviesLengthInGameTimeWithItsSoundInTheDump) {
    SoundRun run;
    writeClip(run.game.root() / "movie" / "clip.avi", 10, true);
    run.run(R"(
        call wait 100
        mark before
        call movie "clip"
        mark after
        call wait 200
    )");
    double before = run.mark("before"), after = run.mark("after");
    EXPECT_NEAR(after - before, 1000, 30);
    ASSERT_TRUE(run.audio.onset_ms());
    EXPECT_NEAR(*run.audio.onset_ms(), before, 10);
    EXPECT_NEAR(run.audio.frequency(before + 50, before + 950), 440, 10);
    EXPECT_NEAR(*run.audio.lastSound_ms(), before + 1000, 30);
    EXPECT_TRUE(run.shownBoxes().empty());
}

// A file whose headers claim a minute for half a second of silent pictures:
// the wait ends with the pictures.
TEST(MoviePlayback, ALengthTheFileOverstatesDoesNotKeepTheGameWaiting) {
    SoundRun run;
    std::filesystem::path file = run.game.root() / "movie" / "long.avi";
    writeClip(file, 5, false);
    std::optional<std::vector<std::uint8_t>> bytes = platform::readWholeFile(file);
    ASSERT_TRUE(bytes);
    auto patch = [&](const char* tag, std::size_t offset) {
        auto at = std::search(bytes->begin(), bytes->end(), tag, tag + 4);
        ASSERT_NE(at, bytes->end());
        std::size_t field = static_cast<std::size_t>(at - bytes->begin()) + 8 + offset;
        (*bytes)[field] = 600 & 0xFF;  // 600 pictures at 10 a second
        (*bytes)[field + 1] = 600 >> 8;
    };
    patch("avih", 16);  // total frames
    patch("strh", 32);  // the stream's length
    run.game.writeFile("movie/long.avi", *bytes);
    std::string error;
    std::unique_ptr<platform::MovieDecoder> movie = platform::openMovie(file, error);
    ASSERT_TRUE(movie) << error;
    EXPECT_GE(movie->length_ms(), 59000);
    run.run(R"(
        mark before
        call movie "long"
        mark after
    )");
    EXPECT_NEAR(run.mark("after") - run.mark("before"), 500, 30);
}

TEST(MoviePlayback, AMissingMovieDoesNothingAndOneThatDoesNotDecodeIsSkipped) {
    SoundRun run;
    run.game.writeFile("movie/broken.avi", "RIFF....AVI LIST not really");
    run.run(R"(
        mark before
        call movie "missing"
        call movie "broken"
        mark after
    )");
    EXPECT_LT(run.mark("after") - run.mark("before"), 20);
    EXPECT_EQ(run.shownBoxes(),
              std::vector<std::string>{
                  "box\twarning\tアニメ再生エラー\tＭＣＩデバイスをオープン出来ません\\n"
                  "アニメはスキップします"});
}

// Looks at the flip mode while the movie plays, as a movie window would see it.
class FlipModeSpy final : public platform::MovieWindow {
public:
    const DisplayState* display = nullptr;
    std::vector<std::int32_t> seen;
    void begin() override {}
    bool rightButtonDown() override { return false; }
    void waitBriefly() override {
        if (seen.empty() || seen.back() != display->flipMode) seen.push_back(display->flipMode);
    }
};

// The menu brings the screen to full screen (40004) and turns page flipping
// on (40025 toggles "do not flip") before the movie starts.
TEST(MoviePlayback, PageFlippingIsSuspendedInFullScreenAndTheFlipModeRestored) {
    struct Case {
        std::vector<std::int32_t> menu;
        std::int32_t during, after;
    };
    for (const Case& c : {Case{{40004, 40025}, 1, 0}, Case{{40004}, 2, 2}, Case{{}, 2, 2}}) {
        testing::TempGame game;
        writeClip(game.root() / "movie" / "clip.avi", 3, false);
        game.writeScript("autoexec", "call wait 100\n call movie \"clip\"\n call end\n");
        std::ostringstream lines;
        platform::Platform platform = platform::makeHeadlessPlatform(lines);
        auto spy = std::make_unique<FlipModeSpy>();
        FlipModeSpy& seen = *spy;
        platform.movieWindow = std::move(spy);
        Runtime runtime(std::move(platform), game.root());
        seen.display = &runtime.display().state;
        RunOptions options;
        options.screenUpdates = false;
        options.maxTurns = 100000;
        options.menuCommands = c.menu;
        runtime.run(options);
        EXPECT_EQ(seen.seen, std::vector<std::int32_t>{c.during});
        EXPECT_EQ(runtime.display().state.flipMode, c.after);
    }
}

}  // namespace
}  // namespace korvex
