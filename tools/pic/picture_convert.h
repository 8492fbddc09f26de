#pragma once
// Conversion between PNG files and the picture kinds of the runtime. Picture
// files are decoded by the runtime's own loader into a frame; PNG files by
// libpng.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/pic/fc_encoder.h"
#include "tools/pic/fd_encoder.h"
#include "tools/pic/image.h"

namespace korvex::pic {

enum class Format { png, bmp, p8, fc, fd };

struct WriteOptions {
    Format format = Format::fc;
    int bmpBits = 0;  // 8, 24 or 32; 0: 8 for indexed images, 32 with alpha, else 24
    enum class Alpha { keep, add, drop } alpha = Alpha::keep;  // FC, FD and 32-bit BMP
    FcOptions fc;
    FdOptions fd;
};

// The image of a PNG, BMP, 8P, FC or FD file (told apart by their content).
// 8-bit kinds give indexed images; BMP of 16, 24 and 32 bits, FC and FD true
// colour (32-bit BMP and depth-32 FC and FD with alpha).
std::optional<Image> readPicture(std::span<const std::uint8_t> file, std::string& error);

// The file of the image in the format. Indexed images become true colour
// through their palette; true-colour images of at most 256 colours become
// indexed for the 8-bit formats.
std::optional<std::vector<std::uint8_t>> writePicture(const Image& image,
                                                      const WriteOptions& options,
                                                      std::string& error);

// The true-colour form of an image (indexed images through their palette).
Image trueColour(const Image& image);
// The indexed form of a true-colour image of at most 256 colours (palette in
// order of first use); nothing for more colours.
std::optional<Image> indexed(const Image& image);

}  // namespace korvex::pic
