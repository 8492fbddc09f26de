/*
 * Reads the whole mount table, splits each line at blanks and keeps the mount points whose type is
 * that of an optical disc. The parsing takes plain text, so it works on a table from any source.
 */
#include "platform/optical_discs.h"

#include <sstream>
#include <string>

#include "platform/game_folder.h"

namespace korvex::platform {
namespace {

// The mount table writes blanks, tabs, line feeds and backslashes in names
// as a backslash and three octal digits.
std::string unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
        // The length test comes first, so octal() never reads past the end. "\040" gives 0 * 64 +
        // 4 * 8 + 0 = 32, a blank; anything incomplete is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::filesystem::path> opticalMountPoints(std::string_view mountTable) {
    std::vector<std::filesystem::path> discs;
    std::istringstream lines{std::string(mountTable)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type)) continue;
        // Decoded only after the split: a blank decoded earlier would cut the name in two.
        if (type == "iso9660" || type == "udf") discs.emplace_back(unescape(mountPoint));
    }
    return discs;
}

std::vector<std::filesystem::path> mountedOpticalDiscs() {
    std::optional<std::vector<std::uint8_t>> table = readWholeFile("/proc/mounts");
    // An unreadable table looks the same to the caller as one without discs.
    if (!table) return {};
    return opticalMountPoints(
        std::string_view(reinterpret_cast<const char*>(table->data()), table->size()));
}

}  // namespace korvex::platform
