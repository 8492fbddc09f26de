#pragma once
// What the client area shows while a movie plays: the picture that was there
// when the movie started, with the movie window over it. The movie window
// shows each picture zoomed to its size (200 %: every pixel doubled) and is
// clipped by the client area, as a child window is.
#include <cstdint>
#include <vector>

#include "platform/presenter.h"

namespace korvex {

// The movie window on a screen of the given size: at ((width - 640) / 2,
// (height - 480) / 2), divisions rounded toward zero, twice the movie's size.
platform::PixelRect moviePlace(std::int32_t screenWidth, std::int32_t screenHeight,
                               std::int32_t movieWidth, std::int32_t movieHeight);

class MovieCanvas {
public:
    // Starts from what the client area shows (black of the client's size
    // when nothing was shown yet).
    void begin(const platform::RgbImage& shown, std::int32_t clientWidth,
               std::int32_t clientHeight);
    // Draws a picture scaled to `place` (nearest pixel), clipped.
    void draw(const platform::RgbImage& picture, platform::PixelRect place);
    // The canvas as a picture for the presenter.
    platform::DibPicture picture() const;
    // The client area as it was before the movie.
    platform::DibPicture original() const;
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    platform::DibPicture dibOf(const std::vector<std::uint32_t>& rows) const;

    std::int32_t width_ = 0, height_ = 0;
    std::vector<std::uint32_t> rows_;      // bottom-up 0x00RRGGBB
    std::vector<std::uint32_t> original_;  // the same before the movie
};

}  // namespace korvex
