#pragma once
// The optical discs the system has mounted (the CD-ROM drives of the games'
// era): every iso9660 or udf file system in the mount table, in its order.
// Any thread.
#include <filesystem>
#include <string_view>
#include <vector>

namespace korvex::platform {

// The mount points of the optical discs in /proc/mounts.
std::vector<std::filesystem::path> mountedOpticalDiscs();

// The same from a mount table's text (lines "device mount-point type
// options ..."; blanks and backslashes in names written as \ooo octal).
std::vector<std::filesystem::path> opticalMountPoints(std::string_view mountTable);

}  // namespace korvex::platform
