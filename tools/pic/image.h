#pragma once
// A picture as the converter holds it: rows top to bottom, each left to right.
// True-colour pictures hold colours 0xAARRGGBB (alpha only when `alpha` is
// set, else 0); indexed pictures hold palette indices and a palette whose
// entries are blue, green, red and flags, as frames keep them
// (0xFFRRGGBB-style words with the flags in the top byte).
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace korvex::pic {

struct Image {
    int width = 0;
    int height = 0;
    bool indexed = false;
    bool alpha = false;                  // true colour: the top byte of each colour is its alpha
    std::vector<std::uint32_t> colours;  // true colour, width x height
    std::vector<std::uint8_t> indices;   // indexed, width x height
    std::array<std::uint32_t, 256> palette{};

    std::size_t size() const { return std::size_t(width) * std::size_t(height); }
};

// The colours of an image bottom row first, as FC and FD store them.
inline std::vector<std::uint32_t> bottomUp(const Image& image) {
    std::vector<std::uint32_t> out(image.size());
    const std::size_t w = std::size_t(image.width);
    for (int r = 0; r < image.height; ++r) {
        const std::uint32_t* from = image.colours.data() + std::size_t(image.height - 1 - r) * w;
        std::copy(from, from + w, out.begin() + std::ptrdiff_t(std::size_t(r) * w));
    }
    return out;
}

}  // namespace korvex::pic
