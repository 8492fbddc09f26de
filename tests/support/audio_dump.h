#pragma once
// Tests of what sounds: a game run headless with an audio dump, and a look
// at the dump by time (sample k is game time k / 44100 s).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace korvex::testing {

struct DumpedAudio {
    std::vector<std::int16_t> samples;  // stereo, interleaved
    std::size_t frames() const { return samples.size() / 2; }
    double length_ms() const { return frames() * 1000.0 / 44100; }
    // Root mean square in [0, 1] of one channel (0 left, 1 right) or of both
    // (-1) over [from_ms, to_ms).
    double rms(double from_ms, double to_ms, int channel = -1) const;
    // The first time at or after `from_ms` where a sample's size exceeds
    // `level` (in [0, 1]); nothing when none does.
    std::optional<double> onset_ms(double from_ms = 0, double level = 0.01) const;
    // The last time where a sample's size exceeds `level`; nothing when none does.
    std::optional<double> lastSound_ms(double level = 0.01) const;
    // Upward zero crossings of a channel per second over the span.
    double frequency(double from_ms, double to_ms, int channel = 0) const;
};

// The dump as our dump writes it (44100 Hz stereo 16-bit PCM, a 44-byte
// header whose lengths match the file); nothing otherwise.
std::optional<DumpedAudio> readDump(const std::filesystem::path& file);

// The script with every line "mark NAME" made a title "@NAME=TIME" of the
// game time then.
std::string withMarks(const std::string& script);
// The game time of a mark in such titles (its last one when marked again).
double markIn(const std::vector<std::string>& titles, const std::string& name);

// A game with its sound files, run headless to its end with an audio dump.
struct SoundRun {
    TempGame game;
    std::vector<std::string> lines;  // boxes and titles
    DumpedAudio audio;

    // Runs `autoexec` (a final `call end` is added); `prepare` sees the
    // runtime before the script starts. A line "mark NAME" in the script
    // shows the game time then as the title "NAME=TIME".
    void run(const std::string& autoexec, const std::function<void(Runtime&)>& prepare = {});
    // The game time of a mark (its last one when marked again).
    double mark(const std::string& name) const;
    // The titles that are not marks.
    std::vector<std::string> shownTitles() const;
    std::vector<std::string> shownBoxes() const;
};

}  // namespace korvex::testing
