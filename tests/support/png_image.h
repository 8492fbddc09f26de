#pragma once
// PNG files as RGB images, for the tests that look at screenshots.
#include <filesystem>
#include <optional>

#include "platform/presenter.h"

namespace korvex::testing {

// The pixels of a PNG file (alpha dropped); nothing when it cannot be read.
std::optional<platform::RgbImage> readPngFile(const std::filesystem::path& path);

}  // namespace korvex::testing
