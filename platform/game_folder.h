#pragma once
// The file layer every part of the engine goes through. Games name their files
// with Windows paths: relative, Shift-JIS, backslash-separated and matched
// without regard to ASCII case. A GameFolder maps such a path onto a real file
// below its root and refuses any name that would lead outside it. Names on
// disk may be UTF-8 or the game's own Shift-JIS bytes (a disc mounted without
// character conversion); both are found. Main thread only; the paths it gives
// stay valid as long as nothing else changes the folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace korvex::platform {

class GameFolder {
public:
    explicit GameFolder(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The existing regular file named by gamePath; nothing when there is none,
    // when the name is not valid Shift-JIS or holds a NUL byte, or when it
    // would escape the folder (absolute paths, drive letters, ".." above the
    // root, symbolic links leading out, checked at every step).
    std::optional<std::filesystem::path> find(std::string_view gamePath) const;

    // The existing folder named by gamePath; nothing as for find().
    std::optional<std::filesystem::path> findFolder(std::string_view gamePath) const;

    // Where a file named by gamePath is created or replaced. The folders on the
    // way must exist (matched without case); an existing file of the same name
    // in another case is reused. Nothing under the same conditions as find().
    std::optional<std::filesystem::path> placeFor(std::string_view gamePath) const;

private:
    std::optional<std::filesystem::path> resolve(std::string_view gamePath,
                                                 bool lastMayBeMissing) const;
    bool contains(const std::filesystem::path& path) const;

    std::filesystem::path root_;
};

// The whole content of a file; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path);

}  // namespace korvex::platform
