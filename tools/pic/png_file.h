#pragma once
// PNG files through libpng's simplified interface. Palette PNGs read as
// indexed images with their indices and palette kept (transparency of
// palette entries is ignored); all others as true colour, with alpha when
// the file has an alpha channel or transparency.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/pic/image.h"

namespace korvex::pic {

bool isPng(std::span<const std::uint8_t> file);

// The image of a PNG file; nothing, with the reason in `error`, when libpng
// cannot read it.
std::optional<Image> readPng(std::span<const std::uint8_t> file, std::string& error);

// A PNG file of the image: palette PNG for indexed images, RGBA or RGB else.
std::optional<std::vector<std::uint8_t>> writePng(const Image& image, std::string& error);

}  // namespace korvex::pic
