/*
 * Works out volume factors by multiplying a line's fader with the master's, so muting the master
 * silences every line.
 */
#include "media/mixer_lines.h"

#include <algorithm>

namespace korvex {
namespace {

float faderGain(const MixerLine& line) {
    return line.muted ? 0.0f : static_cast<float>(line.volume) / kLineVolumeMax;
}

}  // namespace

float MixerLines::gain(MixerLineId line) const {
    float master = faderGain(lines[kLineMaster]);
    // The master is not multiplied by itself; master and wave both at half give about 0.25.
    return line == kLineMaster ? master : master * faderGain(lines[line]);
}

std::int32_t lineVolume(MixerLines& lines, std::int32_t line, std::int32_t value) {
    if (line < 0 || line >= kLineCount) return -2;
    MixerLine& l = lines.lines[static_cast<std::size_t>(line)];
    // A negative value changes nothing, so a muted line stays muted.
    if (value >= 0) {
        l.muted = false;
        l.volume = std::min(value, kLineVolumeMax);
    }
    return l.muted ? -1 : l.volume;
}

}  // namespace korvex
