/*
 * Maps a game's file name to a real path in stages: decode to UTF-8, split into components, match
 * each one on disk from the root down, then check that the result lies below the root. Both find
 * and placeFor run this through resolve and differ in whether the last component may be missing
 * and in what kind of entry they accept.
 */
#include "platform/game_folder.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/text_encoding.h"

namespace korvex::platform {
namespace fs = std::filesystem;
namespace {

// Bytes outside A-Z compare exactly, so multi-byte UTF-8 characters are never altered. Different
// lengths are unequal.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return fold(x) == fold(y);
    });
}

// Splits a game path into its components, resolving "." and "..". Nothing for
// absolute paths, drive letters and paths that climb above their start.
std::optional<std::vector<std::string>> splitGamePath(std::string_view utf8) {
    if (utf8.empty() || utf8.front() == '/' || utf8.front() == '\\') return std::nullopt;
    if (utf8.size() >= 2 && utf8[1] == ':') return std::nullopt;
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&]() -> bool {
        // The splitting is purely textual: data\..\bgm\a.dat becomes bgm, a.dat without data being
        // looked up. Empty parts from doubled separators drop out.
        if (current == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!current.empty() && current != ".") {
            parts.push_back(current);
        }
        current.clear();
        return true;
    };
    for (char c : utf8) {
        if (c == '\\' || c == '/') {
            if (!flush()) return std::nullopt;
        } else {
            current += c;
        }
    }
    // The last component has no separator after it and needs its own flush. A name that cancels
    // out, such as a\.., is refused.
    if (!flush() || parts.empty()) return std::nullopt;
    return parts;
}

// The entry of `dir` named `name`: the exact spelling if present, otherwise the
// first (in sorted order) that differs only in ASCII case.
std::optional<fs::path> findEntry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    std::optional<std::string> best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // Directory order is unspecified, so the smallest spelling is kept to make the choice
        // repeatable: for a.dat, A.DAT wins over a.Dat.
        if (equalsIgnoringAsciiCase(entry, name) && (!best || entry < *best)) best = entry;
    }
    if (!best) return std::nullopt;
    return dir / *best;
}

}  // namespace

GameFolder::GameFolder(fs::path root) : root_(std::move(root)) {}

bool GameFolder::contains(const fs::path& path) const {
    std::error_code ec;
    fs::path base = fs::weakly_canonical(root_, ec);
    if (ec) return false;
    fs::path target = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Comparing whole components keeps a root /games/a from accepting /games/ab, as a plain string
    // prefix would.
    auto [b, t] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return b == base.end();
}

std::optional<fs::path> GameFolder::resolve(std::string_view gamePath,
                                            bool lastMayBeMissing) const {
    // Decoding must come before splitting, because the second byte of a Shift-JIS character can
    // equal the backslash; in UTF-8 it cannot.
    std::optional<std::string> utf8 = sjisToUtf8Exact(gamePath);
    if (!utf8) return std::nullopt;
    std::optional<std::vector<std::string>> parts = splitGamePath(*utf8);
    if (!parts) return std::nullopt;
    fs::path path = root_;
    for (size_t i = 0; i < parts->size(); ++i) {
        std::optional<fs::path> entry = findEntry(path, (*parts)[i]);
        if (!entry) {
            // Only the final component may be absent; a missing folder on the way fails even for
            // placeFor.
            if (!lastMayBeMissing || i + 1 != parts->size()) return std::nullopt;
            entry = path / (*parts)[i];
        }
        path = *entry;
    }
    if (!contains(path)) return std::nullopt;
    return path;
}

std::optional<fs::path> GameFolder::find(std::string_view gamePath) const {
    std::optional<fs::path> path = resolve(gamePath, false);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
    return path;
}

std::optional<fs::path> GameFolder::placeFor(std::string_view gamePath) const {
    std::optional<fs::path> path = resolve(gamePath, true);
    std::error_code ec;
    if (!path || fs::is_directory(*path, ec)) return std::nullopt;
    // This refuses a name that treats a file as a folder, such as save.dat\x.
    if (!fs::is_directory(path->parent_path(), ec)) return std::nullopt;
    return path;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty vector, not nothing.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace korvex::platform
