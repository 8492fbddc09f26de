// Where the movie window goes and how it shows a picture: centred on the
// screen as 640 x 480 would be, at 200 %, clipped by the client area.
#include <gtest/gtest.h>

#include "media/movie_canvas.h"

namespace korvex {
namespace {

platform::RgbImage picture(std::int32_t w, std::int32_t h) {
    platform::RgbImage p{w, h, {}};
    for (std::int32_t i = 0; i < w * h; ++i)
        p.pixels.push_back(0x010000u * static_cast<std::uint32_t>(i + 1));
    return p;
}

// The canvas as the presenter would keep it.
platform::RgbImage shown(const MovieCanvas& canvas) {
    platform::RgbImage kept;
    platform::DibPicture dib = canvas.picture();
    platform::keepPresented(dib, {0, 0, dib.width, dib.height}, kept);
    return kept;
}

TEST(MoviePlace, ThePlaceFollowsTheScreenSizeAndTheMovieIsDoubled) {
    struct Case {
        std::int32_t screenW, screenH, movieW, movieH;
        platform::PixelRect place;
    };
    const Case cases[] = {
        {640, 480, 320, 240, {0, 0, 640, 480}},      {800, 600, 320, 240, {80, 60, 640, 480}},
        {1024, 768, 160, 120, {192, 144, 320, 240}}, {320, 240, 320, 240, {-160, -120, 640, 480}},
        {641, 481, 320, 240, {0, 0, 640, 480}},  // rounded toward zero
        {639, 479, 100, 50, {0, 0, 200, 100}},   // -1 / 2 is 0
    };
    for (const Case& c : cases) {
        platform::PixelRect p = moviePlace(c.screenW, c.screenH, c.movieW, c.movieH);
        EXPECT_EQ(std::vector<int>({p.x, p.y, p.width, p.height}),
                  std::vector<int>({c.place.x, c.place.y, c.place.width, c.place.height}))
            << c.screenW << "x" << c.screenH;
    }
}

TEST(MovieCanvas, EveryPixelIsDoubledOverWhatWasShownAndTheOriginalKept) {
    platform::RgbImage before{6, 5, std::vector<std::uint32_t>(30, 0x123456)};
    MovieCanvas canvas;
    canvas.begin(before, 0, 0);
    canvas.draw(picture(2, 2), {1, 1, 4, 4});
    platform::RgbImage kept = shown(canvas);
    const std::uint32_t a = 0x010000, b = 0x020000, c = 0x030000, d = 0x040000, o = 0x123456;
    const std::vector<std::uint32_t> expected = {
        o, o, o, o, o, o,  //
        o, a, a, b, b, o,  //
        o, a, a, b, b, o,  //
        o, c, c, d, d, o,  //
        o, c, c, d, d, o,
    };
    EXPECT_EQ(kept.pixels, expected);
    platform::RgbImage original;
    platform::DibPicture dib = canvas.original();
    platform::keepPresented(dib, {0, 0, 6, 5}, original);
    EXPECT_EQ(original.pixels, before.pixels);
}

TEST(MovieCanvas, TheMovieWindowIsClippedByTheClientArea) {
    MovieCanvas canvas;
    canvas.begin({}, 4, 3);  // nothing shown yet: black of the client's size
    canvas.draw(picture(3, 3), {-2, -2, 6, 6});
    platform::RgbImage kept = shown(canvas);
    ASSERT_EQ(kept.width, 4);
    ASSERT_EQ(kept.height, 3);
    // Client (0, 0) is movie pixel (1, 1) of the doubled picture.
    EXPECT_EQ(kept.at(0, 0), 0x050000u);
    EXPECT_EQ(kept.at(2, 0), 0x060000u);
    EXPECT_EQ(kept.at(3, 2), 0x090000u);
    EXPECT_EQ(kept.at(3, 1), 0x060000u);
}

}  // namespace
}  // namespace korvex
