#pragma once
// The lines of our own mixer, which stands for the system mixer the games
// set volumes on: the master output and the wave, synthesiser and CD lines
// that feed it, each with a volume on the mixer's scale 0..65535 and a mute.
// The desktop's own volume is never touched.
#include <array>
#include <cstdint>

namespace korvex {

enum MixerLineId : std::int32_t {
    kLineMaster = 0,
    kLineWave = 1,   // WAVE plays and the sound of movies
    kLineSynth = 2,  // MIDI music
    kLineCd = 3,     // CD audio
};
constexpr std::int32_t kLineCount = 4;
constexpr std::int32_t kLineVolumeMax = 65535;

struct MixerLine {
    std::int32_t volume = kLineVolumeMax;
    bool muted = false;
};

struct MixerLines {
    std::array<MixerLine, kLineCount> lines{};

    // The amplitude factor of a source line heard through the master line;
    // the scale is linear, as the mixer's faders are.
    float gain(MixerLineId line) const;
};

// The `volume` builtin's rule: for lines 0..3, a value >= 0 first unmutes the
// line and sets its volume (held to the scale); the result is the volume, -1
// when the line is muted, -2 for a line that does not exist.
std::int32_t lineVolume(MixerLines& lines, std::int32_t line, std::int32_t value);

}  // namespace korvex
