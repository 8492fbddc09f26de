// A movie in the real window under a private Xvfb server: its pictures reach
// the window at 200 %, centred as the movie window is placed, and the right
// mouse button ends it. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <thread>

#include "platform/media_encoding.h"
#include "platform/menu.h"
#include "support/real_window.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kGrey = 0x808080, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x3366CC;

// 160 x 120 raw pictures for 20 s: grey, a red column at x 10 and a green
// row at y 20, one pixel wide each.
void writeClip(const std::filesystem::path& file) {
    platform::RgbImage picture{160, 120, std::vector<std::uint32_t>(160 * 120, kGrey)};
    for (int y = 0; y < 120; ++y)
        picture.pixels[static_cast<std::size_t>(y) * 160 + 10] = kRed;
    for (int x = 0; x < 160; ++x)
        picture.pixels[20 * 160 + static_cast<std::size_t>(x)] = kGreen;
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    ASSERT_TRUE(platform::writeMovieFile(
        file, "rawvideo", std::vector<platform::RgbImage>(200, picture), 10, {}, error))
        << error;
}

// An 800 x 600 screen of blue, then the movie, then the title "after".
constexpr const char* kScript = R"(
    call screen 800 600 32 4
    push $0
    call frame 800 600 32 2
    assign
    call fill $0 0 0 800 600 0x3366CC
    push $1
    call spget
    assign
    call spsource $1 $0 0 0 0 0
    call spput $1 0 0 0 0 0 0 0.0
    push $9
    call waitframe
    assign
    call title "movie"
    call movie "clip"
    call title "after"
    call wait 100000
)";

class MovieWindow : public testing::RealWindowTest {};

TEST_F(MovieWindow, PicturesShowAtTwiceTheirSizeCentredAndTheRightButtonEndsTheMovie) {
    writeClip(game_.root() / "movie" / "clip.avi");
    game_.writeScript("autoexec", kScript);
    auto korvex = start({});
    testing::Xvfb& xvfb = *xvfb_;
    unsigned long window = xvfb.findWindow("^movie$");
    ASSERT_NE(window, 0u);
    platform::PixelRect r = xvfb.geometry(window);
    ASSERT_EQ(r.width, 800);
    ASSERT_EQ(r.height, 600 + platform::kMenuBarHeight);

    // The movie window sits at ((800 - 640) / 2, (600 - 480) / 2) of the
    // client area below the menu bar: 320 x 240.
    const int left = r.x + 80, top = r.y + platform::kMenuBarHeight + 60;
    std::optional<platform::RgbImage> screen;
    for (int tries = 0; tries < 50; ++tries) {
        screen = xvfb.screenshot();
        if (screen && screen->at(left + 1, top + 1) == kGrey) break;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->at(left, top), kGrey);
    EXPECT_EQ(screen->at(left + 19, top + 2), kGrey);
    EXPECT_EQ(screen->at(left + 20, top + 2), kRed);  // column 10, doubled
    EXPECT_EQ(screen->at(left + 21, top + 2), kRed);
    EXPECT_EQ(screen->at(left + 22, top + 2), kGrey);
    EXPECT_EQ(screen->at(left + 100, top + 40), kGreen);  // row 20, doubled
    EXPECT_EQ(screen->at(left + 100, top + 41), kGreen);
    EXPECT_EQ(screen->at(left + 100, top + 42), kGrey);
    EXPECT_EQ(screen->at(left + 319, top + 239), kGrey);
    EXPECT_EQ(screen->at(left - 1, top + 100), kBlue);  // the screen around it
    EXPECT_EQ(screen->at(left + 320, top + 100), kBlue);
    EXPECT_EQ(screen->at(left + 100, top + 240), kBlue);

    xvfb.run("xdotool mousemove --window " + std::to_string(window) + " 400 300 click 3");
    EXPECT_NE(xvfb.findWindow("^after$", 5s), 0u);
    // The movie window is gone: the screen shows again where it was.
    std::this_thread::sleep_for(300ms);
    screen = xvfb.screenshot();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->at(left + 100, top + 100), kBlue);
}

TEST_F(MovieWindow, ClosingTheWindowDuringAMovieEndsTheMovieAndTheGame) {
    writeClip(game_.root() / "movie" / "clip.avi");
    game_.writeScript("autoexec", kScript);
    auto korvex = start({});
    unsigned long window = xvfb_->findWindow("^movie$");
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(xvfb_->closeWindow(window));
    unsigned long box = xvfb_->findWindow("^Halvoran for Win32$", 5s);
    ASSERT_NE(box, 0u);
    xvfb_->run("xdotool key --window " + std::to_string(box) + " Return");
    // Well before the movie's 20 s are over.
    EXPECT_EQ(korvex->wait(5s), std::optional<int>(0));
}

}  // namespace
}  // namespace korvex
