#pragma once
// The user's sound choices, read and written with the environment settings.
#include <cstdint>

namespace korvex {

struct SoundSettings {
    std::int32_t midiSwitch = 1;  // play MIDI music: 1 on, 0 off
    std::int32_t pcmSwitch = 1;   // play WAVE voices and effects: 1 on, 0 off
    // The mixing device: -1 prohibited (the single-voice player plays),
    // 0 allowed but not in use yet, 1 in use.
    std::int32_t dsMode = 0;
};

}  // namespace korvex
