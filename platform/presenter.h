#pragma once
// Shows pictures in the main window's client area: the hand-off of the
// screen update, in the manner of a transfer of a device-independent bitmap.
//
// The caller describes its picture as such a bitmap (rows bottom-up) and
// names the rectangle to show; the presenter copies that rectangle to the
// same place of the client area, so the picture must already have the client
// area's size (a zoomed screen is doubled by the caller). Every presenter
// keeps what it last showed, as 0x00RRGGBB pixels the size of the client
// area: the window repaints from it, and screenshots are taken from it.
//
// Ownership: the Platform owns the presenter for the whole run; the picture
// is borrowed for the duration of present(). Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex::platform {

// A bottom-up picture. 8 bits: indices into `colours`; 16 bits: 5-5-5 words;
// 24 bits: blue, green, red bytes; 32 bits: blue, green, red and an unused byte.
struct DibPicture {
    const std::uint8_t* bits = nullptr;  // the first byte of the bottom row
    std::int32_t width = 0, height = 0;
    std::int32_t bitsPerPixel = 32;
    std::size_t stride = 0;  // bytes from one row to the next
    // 0x00RRGGBB per index; read for 8-bit pictures only.
    const std::array<std::uint32_t, 256>* colours = nullptr;
};

// A rectangle in top-down pixel coordinates.
struct PixelRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// Top-down 0x00RRGGBB pixels, `width` per row.
struct RgbImage {
    std::int32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows `rect` of the picture (clipped to the picture) at the same place
    // in the client area. What is kept takes the picture's size: a picture
    // of another size than the last one starts from black.
    virtual void present(const DibPicture& picture, PixelRect rect) = 0;
    // What the client area shows now (empty before the first present).
    virtual const RgbImage& shown() const = 0;
    // With `wait`, each present waits for the display's next retrace after
    // the last one, as a synchronised display would (at most one picture per
    // refresh); without, pictures show at once.
    virtual void setVsync(bool wait) = 0;
};

// What every presenter does with what it is asked to show: `image` takes
// the picture's size (starting from black when the size changes), and
// `rect`, clipped to the picture, is converted into the same rectangle of
// it. Returns the clipped rectangle (width or height 0 when empty).
PixelRect keepPresented(const DibPicture& picture, PixelRect rect, RgbImage& image);

}  // namespace korvex::platform
