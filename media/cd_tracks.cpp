/*
 * Maps track numbers to the files lying directly in a disc's root folder. findCdTracks lists and
 * sorts them, then passes each bare name to trackNumberOf, which judges by the name alone and
 * opens nothing. A folder that cannot be opened gives an empty map.
 */
#include "media/cd_tracks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace korvex {
namespace {

constexpr std::array<std::string_view, 4> kExtensions = {".wav", ".flac", ".ogg", ".mp3"};
constexpr std::int32_t kTrackLimit = 99;  // a disc has at most 99 tracks

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<std::int32_t> trackNumberOf(std::string_view fileName) {
    std::string name = lowered(fileName);
    bool known = std::any_of(kExtensions.begin(), kExtensions.end(), [&](std::string_view ext) {
        return name.size() > ext.size() && name.ends_with(ext);
    });
    // Only the first "track" counts: "soundtrack 05.mp3" gives 5, but "tracks track05.mp3" gives
    // nothing, since an "s" follows the first one.
    std::size_t at = name.find("track");
    if (!known || at == std::string::npos) return std::nullopt;
    at += 5;
    while (at < name.size() && (name[at] == ' ' || name[at] == '_' || name[at] == '-'))
        ++at;
    std::int32_t number = 0;
    std::size_t digits = 0;
    // Stopping after three digits keeps number from overflowing: "track002" gives 2, while
    // "track1234" stops at 123 and fails the limit below.
    for (; at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) && digits < 3;
         ++at, ++digits) {
        number = number * 10 + (name[at] - '0');
    }
    if (digits == 0 || number < 1 || number > kTrackLimit) return std::nullopt;
    return number;
}

std::map<std::int32_t, std::filesystem::path> findCdTracks(const std::filesystem::path& discRoot) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(discRoot, ec)) {
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::map<std::int32_t, std::filesystem::path> tracks;
    for (const auto& file : files) {
        if (std::optional<std::int32_t> n = trackNumberOf(file.filename().string())) {
            // emplace keeps an existing entry, so the sort decides: "track02.flac" wins over
            // "track02.wav".
            tracks.emplace(*n, file);
        }
    }
    return tracks;
}

}  // namespace korvex
