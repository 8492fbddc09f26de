#pragma once
// CD audio tracks as ripped files in the disc's root folder: a file is track
// N when its name holds a number after "track" (any case, blanks, "_" or
// "-" between: "Track02.wav", "track02.cdda.wav", "Track 02.flac") and it
// ends in .wav, .flac, .ogg or .mp3. The disc has as many tracks as the
// highest number found.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

namespace korvex {

// The track number a file name stands for; nothing for other files.
std::optional<std::int32_t> trackNumberOf(std::string_view fileName);

// The tracks of a disc by number. Of two files for one number the first
// in name order is taken.
std::map<std::int32_t, std::filesystem::path> findCdTracks(const std::filesystem::path& discRoot);

}  // namespace korvex
