#pragma once
// Replacing a file so that it is never lost or left half-written: the bytes
// go to a temporary file in the same folder (".NAME.tmp-PID-N"), are flushed
// to the disk and the temporary file is renamed over the old one. A process
// killed in between leaves its temporary file behind; removeStaleTemporaries
// clears those at the next start. Main thread only.
#include <cstdint>
#include <filesystem>
#include <span>

namespace korvex::platform {

// Writes `bytes` as the whole content of `path`. False on any failure, with
// the old file untouched and no temporary file left behind. A file without
// any write permission counts as read-only and is never replaced; a new file
// gets the usual permissions, a replaced one keeps its own. The rename
// replaces the name, never the file behind it: other hard links to the old
// file keep the old content.
bool writeFileSafely(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Removes the temporary files that writers killed before their rename left
// in `folder` (not below it): regular files named as writeFileSafely names
// them whose process no longer runs. Call it only while holding the
// single-instance lock, so that no other copy of the runtime is writing
// there. The number of files removed.
int removeStaleTemporaries(const std::filesystem::path& folder);

}  // namespace korvex::platform
