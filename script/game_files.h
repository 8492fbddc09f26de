#pragma once
// Where the engine finds a game's files: the program folder first, then the
// game folder on the disc. Every reader of game data goes through
// openDataFile, so the fallback and the path rules hold everywhere.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/game_folder.h"

namespace korvex {

struct GameFiles {
    explicit GameFiles(std::filesystem::path programFolder)
        : program(programFolder), install(std::move(programFolder)) {}

    platform::GameFolder program;              // the current folder of the game
    platform::GameFolder install;              // base of data\ and save\ files
    std::optional<platform::GameFolder> disc;  // discFolder; none without a disc
};

// Where relativePath is found: in the program folder, else in the disc folder.
std::optional<std::filesystem::path> locateDataFile(const GameFiles& files,
                                                    std::string_view relativePath);

// The whole content of the file that locateDataFile finds.
std::optional<std::vector<std::uint8_t>> openDataFile(const GameFiles& files,
                                                      std::string_view relativePath);

// The same for files below the install folder (data\ and save\): there
// first, else in the disc folder.
std::optional<std::vector<std::uint8_t>> openInstallFile(const GameFiles& files,
                                                         std::string_view relativePath);

// Removes the temporary files that writers killed before their rename left
// in the install folder's save\ and data\ (platform/safe_write.h); the
// number removed. Only while holding the single-instance lock: another copy
// of the runtime may be writing there.
int removeStaleTemporaries(const GameFiles& files);

}  // namespace korvex
