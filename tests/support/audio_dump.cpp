/*
 * Measures loudness, onset and pitch in a stereo recording, and makes that recording by running a
 * script. A run rewrites the mark lines so that the script itself announces the game time in
 * titles, plays the script, and then loads the dump. Marks and samples thus share one time line,
 * and a mark can serve as the start or end of a measured span. The measurements read what the last
 * run stored, so the run has to come first.
 */
#include "support/audio_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/game_folder.h"

namespace korvex::testing {
namespace {

// The top byte is widened to unsigned before its shift, since 128 or more shifted by 24 would not
// fit a signed int.
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Truncates to a whole frame: 10 ms is frame 441. Negative times become 0 first, because a
// negative double has no defined conversion to an unsigned type.
std::size_t frameAt(double ms) { return static_cast<std::size_t>(std::max(ms, 0.0) * 44.1); }

}  // namespace

double DumpedAudio::rms(double from_ms, double to_ms, int channel) const {
    std::size_t first = frameAt(from_ms), last = std::min(frameAt(to_ms), frames());
    // An empty span, or one that begins past the end, leaves here, before a division by a zero
    // count.
    if (first >= last) return 0;
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t f = first; f < last; ++f) {
        for (int c = 0; c < 2; ++c) {
            if (channel >= 0 && c != channel) continue;
            double v = samples[2 * f + c] / 32768.0;
            sum += v * v;
            ++count;
        }
    }
    // Both channels share one mean: a constant 16384 on the left with silence on the right gives
    // 0.5 for channel 0, but about 0.35 for -1.
    return std::sqrt(sum / count);
}

std::optional<double> DumpedAudio::onset_ms(double from_ms, double level) const {
    for (std::size_t i = 2 * frameAt(from_ms); i < samples.size(); ++i) {
        // i counts single samples, so halving it gives the frame for either channel: index 883 is
        // frame 441, or 10 ms.
        if (std::abs(samples[i] / 32768.0) > level) return (i / 2) / 44.1;
    }
    return std::nullopt;
}

std::optional<double> DumpedAudio::lastSound_ms(double level) const {
    // The decrement sits in the test, so index 0 is still visited and an empty recording ends the
    // unsigned loop at once.
    for (std::size_t i = samples.size(); i-- > 0;) {
        if (std::abs(samples[i] / 32768.0) > level) return (i / 2) / 44.1;
    }
    return std::nullopt;
}

double DumpedAudio::frequency(double from_ms, double to_ms, int channel) const {
    std::size_t first = frameAt(from_ms), last = std::min(frameAt(to_ms), frames());
    int crossings = 0;
    for (std::size_t f = first + 1; f < last; ++f) {
        // Zero counts as positive, so -3, 0, 5 is one crossing. Four crossings in 441 frames give
        // 400 Hz.
        if (samples[2 * (f - 1) + channel] < 0 && samples[2 * f + channel] >= 0) ++crossings;
    }
    return last > first ? crossings * 44100.0 / (last - first) : 0;
}

std::optional<DumpedAudio> readDump(const std::filesystem::path& file) {
    std::optional<std::vector<std::uint8_t>> bytes = platform::readWholeFile(file);
    if (!bytes || bytes->size() < 44) return std::nullopt;
    const std::vector<std::uint8_t>& b = *bytes;
    bool ours = std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(&b[8], "WAVEfmt ", 8) == 0 &&
                read32(b, 16) == 16 && (b[20] | b[21] << 8) == 1 && (b[22] | b[23] << 8) == 2 &&
                read32(b, 24) == 44100 && read32(b, 28) == 176400 && (b[32] | b[33] << 8) == 4 &&
                (b[34] | b[35] << 8) == 16 && std::memcmp(&b[36], "data", 4) == 0 &&
                read32(b, 40) == b.size() - 44 && read32(b, 4) == b.size() - 8;
    if (!ours) return std::nullopt;
    DumpedAudio audio;
    audio.samples.resize((b.size() - 44) / 2);
    if (!audio.samples.empty()) {
        std::memcpy(audio.samples.data(), b.data() + 44, audio.samples.size() * 2);
    }
    return audio;
}

std::string withMarks(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 5, "mark ") == 0) {
            std::string name = line.substr(first + 5);
            // The time passes through $90, so a script with marks loses whatever it kept there.
            out += "push $90\ncall time\nassign\ncall title \"@" + name + "={$90}\"\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

void SoundRun::run(const std::string& autoexec, const std::function<void(Runtime&)>& prepare) {
    game.writeScript("autoexec", withMarks(autoexec) + "\n    call end\n");
    std::filesystem::path dump = game.root() / "dump.wav";
    {
        // The block destroys the runtime before the dump is read: readDump rejects a file whose
        // header lengths do not match its size.
        TestRuntime test(game.root());
        if (prepare) prepare(test.runtime());
        test.screenUpdates = false;
        test.audioDump = dump;
        test.run(1'000'000);
        lines = test.lines();
    }
    std::optional<DumpedAudio> read = readDump(dump);
    ASSERT_TRUE(read) << "the dump is not a complete WAVE file of our format";
    audio = std::move(*read);
}

double SoundRun::mark(const std::string& name) const { return markIn(titles(lines), name); }

double markIn(const std::vector<std::string>& titles, const std::string& name) {
    std::optional<double> time;
    for (const std::string& t : titles) {
        // Skips "@", the name and "=": for mark a, "@a=1500" is cut at index 3. Later matches
        // overwrite earlier ones.
        if (t.rfind("@" + name + "=", 0) == 0) time = std::stod(t.substr(name.size() + 2));
    }
    if (!time) ADD_FAILURE() << "no mark " << name;
    return time.value_or(0);
}

std::vector<std::string> SoundRun::shownTitles() const {
    std::vector<std::string> out;
    for (const std::string& t : titles(lines)) {
        if (t.rfind("@", 0) != 0) out.push_back(t);
    }
    return out;
}

std::vector<std::string> SoundRun::shownBoxes() const { return boxes(lines); }

}  // namespace korvex::testing
