#pragma once
// The game disc: the folder "Halvoran" on a drive whose copy of the probe
// file (discProbe, "save\b.txt" unless the command line names another) can
// be read. Drives are tried in the order given.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace korvex {

struct FoundDisc {
    std::filesystem::path root;        // the drive's root
    std::filesystem::path gameFolder;  // its "Halvoran" folder, as spelt there
};

// The first drive that holds the game disc (names matched without regard
// to case, as on the discs' own systems); nothing when none does.
std::optional<FoundDisc> findDisc(const std::vector<std::filesystem::path>& driveRoots,
                                  std::string_view discProbe);

}  // namespace korvex
