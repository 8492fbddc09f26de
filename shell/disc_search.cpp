/*
 * Tries the drive roots in order and answers with the first whose game folder holds a readable
 * probe file; a root that lacks either is passed over.
 */
#include "shell/disc_search.h"

#include <algorithm>
#include <fstream>

#include "platform/game_folder.h"

namespace korvex {
namespace fs = std::filesystem;
namespace {

// Must stay in lower case: gameFolderOn() folds the ASCII letters of each entry's name before
// comparing.
constexpr std::string_view kGameFolderName = "halvoran";

std::optional<fs::path> gameFolderOn(const fs::path& root) {
    std::error_code ec;
    std::vector<fs::path> matches;
    // With the error code, a root that cannot be opened gives an empty listing instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        if (name == kGameFolderName && entry.is_directory(ec)) matches.push_back(entry.path());
    }
    if (matches.empty()) return std::nullopt;
    // A case-sensitive file system can hold several spellings of the name at once.
    std::sort(matches.begin(), matches.end());  // one answer whatever the listing order
    return matches.front();
}

bool readable(const fs::path& file) { return std::ifstream(file, std::ios::binary).good(); }

}  // namespace

std::optional<FoundDisc> findDisc(const std::vector<fs::path>& driveRoots,
                                  std::string_view discProbe) {
    for (const fs::path& root : driveRoots) {
        std::optional<fs::path> folder = gameFolderOn(root);
        if (!folder) continue;
        std::optional<fs::path> probe = platform::GameFolder(*folder).find(discProbe);
        if (probe && readable(*probe)) return FoundDisc{root, *folder};
    }
    return std::nullopt;
}

}  // namespace korvex
