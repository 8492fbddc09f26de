#pragma once
// The time a file was last written, in local time.
#include <filesystem>
#include <optional>

#include "platform/clock.h"

namespace korvex::platform {

// Nothing when the file cannot be examined.
std::optional<LocalTime> lastWriteTime(const std::filesystem::path& path);

}  // namespace korvex::platform
