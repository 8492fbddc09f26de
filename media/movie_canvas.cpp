/*
 * Keeps two pixel buffers of the same size: one that movie pictures are drawn into and an
 * untouched copy to restore afterwards. begin() sets the size and fills both, so it comes before
 * any drawing. Rows are stored bottom-up while the incoming images are top-down, and every copy
 * flips them.
 */
#include "media/movie_canvas.h"

#include <algorithm>

namespace korvex {

platform::PixelRect moviePlace(std::int32_t screenWidth, std::int32_t screenHeight,
                               std::int32_t movieWidth, std::int32_t movieHeight) {
    // The offset centres a 640x480 area, whatever the movie's size: an 800x600 screen gives (80,
    // 60). A smaller screen gives negative offsets, which draw() clips.
    return {(screenWidth - 640) / 2, (screenHeight - 480) / 2, movieWidth * 2, movieHeight * 2};
}

void MovieCanvas::begin(const platform::RgbImage& shown, std::int32_t clientWidth,
                        std::int32_t clientHeight) {
    // A shown picture decides the canvas size, and the client size counts only without one; at
    // least 1x1 pixel is kept.
    bool kept = shown.width > 0 && shown.height > 0;
    width_ = kept ? shown.width : std::max(clientWidth, 1);
    height_ = kept ? shown.height : std::max(clientHeight, 1);
    rows_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    if (kept) {
        for (std::int32_t y = 0; y < height_; ++y) {
            auto from = shown.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width_;
            std::copy(from, from + width_,
                      rows_.begin() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * width_);
        }
    }
    original_ = rows_;
}

void MovieCanvas::draw(const platform::RgbImage& picture, platform::PixelRect place) {
    if (picture.width <= 0 || picture.height <= 0 || place.width <= 0 || place.height <= 0) return;
    std::int32_t left = std::max(place.x, 0);
    std::int32_t top = std::max(place.y, 0);
    // The sums are made in 64 bits so that a far-off place cannot overflow before it is clipped.
    std::int32_t right = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{place.x} + place.width, width_));
    std::int32_t bottom = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{place.y} + place.height, height_));
    for (std::int32_t y = top; y < bottom; ++y) {
        // Source pixels are counted from the unclipped place, so cutting off an edge does not
        // shift the picture. With 240 rows shown in 480, row 5 of the place takes source row 2.
        std::int64_t sy = std::int64_t{y - place.y} * picture.height / place.height;
        const std::uint32_t* source =
            picture.pixels.data() + static_cast<std::size_t>(sy) * picture.width;
        std::uint32_t* out = rows_.data() + static_cast<std::size_t>(height_ - 1 - y) * width_;
        for (std::int32_t x = left; x < right; ++x) {
            out[x] = source[std::int64_t{x - place.x} * picture.width / place.width];
        }
    }
}

// The result points into the canvas's own rows without copying them, so it must not be used after
// the next begin() or after the canvas is gone.
platform::DibPicture MovieCanvas::dibOf(const std::vector<std::uint32_t>& rows) const {
    platform::DibPicture dib;
    dib.bits = reinterpret_cast<const std::uint8_t*>(rows.data());
    dib.width = width_;
    dib.height = height_;
    dib.bitsPerPixel = 32;
    dib.stride = static_cast<std::size_t>(width_) * 4;
    return dib;
}

platform::DibPicture MovieCanvas::picture() const { return dibOf(rows_); }
platform::DibPicture MovieCanvas::original() const { return dibOf(original_); }

}  // namespace korvex
