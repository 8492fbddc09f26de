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

// Splits a path into its components at '\' and '/', resolving "." and "..".
// Nothing for absolute paths, drive letters and paths that climb above their
// start. Split only after conversion from Shift-JIS, where a 0x5C byte can be
// the second half of a character.
std::optional<std::vector<std::string>> splitPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return std::nullopt;
    if (path.size() >= 2 && path[1] == ':') return std::nullopt;
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&]() -> bool {
        if (current == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!current.empty() && current != ".") {
            parts.push_back(current);
        }
        current.clear();
        return true;
    };
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!flush()) return std::nullopt;
        } else {
            current += c;
        }
    }
    if (!flush() || parts.empty()) return std::nullopt;
    return parts;
}

// One component of a game path in both spellings a folder may use on disk:
// UTF-8 (the usual conversion) and the game's own Shift-JIS bytes (a disc
// mounted without character conversion).
struct Component {
    std::string utf8;
    std::string sjis;
};

std::optional<std::vector<Component>> splitGamePath(std::string_view gamePath) {
    if (gamePath.find('\0') != std::string_view::npos) return std::nullopt;
    std::optional<std::string> utf8 = sjisToUtf8Exact(gamePath);
    if (!utf8) return std::nullopt;
    std::optional<std::vector<std::string>> parts = splitPath(*utf8);
    if (!parts) return std::nullopt;
    std::vector<Component> components;
    for (std::string& part : *parts) {
        std::string sjis = utf8ToSjis(part).value_or(part);
        components.push_back({std::move(part), std::move(sjis)});
    }
    return components;
}

// True when a directory entry's name, read as UTF-8 or as code page 932,
// names `wanted` (UTF-8) without regard to ASCII case.
bool entryNames(const std::string& entry, const std::string& wanted) {
    if (equalsIgnoringAsciiCase(entry, wanted)) return true;
    bool ascii = std::all_of(entry.begin(), entry.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return false;  // reads the same in both
    std::optional<std::string> converted = sjisToUtf8Exact(entry);
    return converted && equalsIgnoringAsciiCase(*converted, wanted);
}

// The entry of `dir` for a component: an exact spelling if present (UTF-8
// first), otherwise the first entry (in sorted order) that names it.
std::optional<fs::path> findEntry(const fs::path& dir, const Component& component) {
    std::error_code ec;
    for (const std::string* spelling : {&component.utf8, &component.sjis}) {
        fs::path exact = dir / *spelling;
        if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    }
    std::optional<std::string> best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entryNames(entry, component.utf8) && (!best || entry < *best)) best = entry;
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
    std::optional<std::vector<Component>> parts = splitGamePath(gamePath);
    if (!parts) return std::nullopt;
    fs::path path = root_;
    for (size_t i = 0; i < parts->size(); ++i) {
        std::optional<fs::path> entry = findEntry(path, (*parts)[i]);
        if (!entry) {
            if (!lastMayBeMissing || i + 1 != parts->size()) return std::nullopt;
            entry = path / (*parts)[i].utf8;
        }
        // A link is checked where it is met, so that no folder outside is
        // even listed on the way; a link to nothing leads nowhere.
        std::error_code ec;
        if (fs::is_symlink(*entry, ec)) {
            fs::path target = fs::canonical(*entry, ec);
            if (ec || !contains(target)) return std::nullopt;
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

std::optional<fs::path> GameFolder::findFolder(std::string_view gamePath) const {
    std::optional<fs::path> path = resolve(gamePath, false);
    std::error_code ec;
    if (!path || !fs::is_directory(*path, ec)) return std::nullopt;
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
