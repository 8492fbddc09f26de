#pragma once
// Screenshots: RGB pictures written as PNG files.
#include <filesystem>
#include <string>

#include "platform/presenter.h"

namespace korvex::platform {

// Writes the image as an 8-bit RGB PNG file; false, with the reason in
// `error`, when it cannot be written.
bool writePng(const std::filesystem::path& path, const RgbImage& image, std::string& error);

}  // namespace korvex::platform
