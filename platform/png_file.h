#pragma once
// Screenshots: RGB pictures written to and read from PNG files.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/presenter.h"

namespace korvex::platform {

// Writes the image as an 8-bit RGB PNG file; false, with the reason in
// `error`, when it cannot be written.
bool writePng(const std::filesystem::path& path, const RgbImage& image, std::string& error);

// The pixels of a PNG file of any kind (alpha is dropped); nothing, with the
// reason in `error`, when the file cannot be read.
std::optional<RgbImage> readPng(const std::filesystem::path& path, std::string& error);

}  // namespace korvex::platform
