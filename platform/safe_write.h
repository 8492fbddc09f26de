#pragma once
// Replacing a file so that it is never lost or left half-written: the bytes
// go to a temporary file in the same folder, are flushed to the disk and the
// temporary file is renamed over the old one. Main thread only.
#include <cstdint>
#include <filesystem>
#include <span>

namespace korvex::platform {

// Writes `bytes` as the whole content of `path`. False on any failure, with
// the old file untouched and no temporary file left behind. A file without
// any write permission counts as read-only and is never replaced; a new file
// gets the usual permissions, a replaced one keeps its own.
bool writeFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace korvex::platform
