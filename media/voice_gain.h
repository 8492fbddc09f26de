#pragma once
// The levels of a playback buffer as DirectSound defines them: volume is an
// attenuation in hundredths of a decibel (0 full, -10000 silence), pan from
// -10000 (the right channel silenced) through 0 to 10000 (the left channel
// silenced); the channel towards which the pan leans keeps its level.
#include <cstdint>

namespace korvex {

constexpr std::int32_t kVolumeSilent = -10000;
constexpr std::int32_t kVolumeFull = 0;
constexpr std::int32_t kPanLeft = -10000;
constexpr std::int32_t kPanRight = 10000;

struct StereoGain {
    float left = 1.0f;
    float right = 1.0f;
};

// The amplitude factor of an attenuation of `hundredths` hundredths of a
// decibel: 10^(hundredths / 2000); -10000 and below are silence (0).
float attenuationGain(std::int32_t hundredths);

// A new buffer's gain on each output channel after it is given `volume` and
// `pan`. A value outside its range is refused, as the buffer refuses it, and
// the buffer keeps its default (full volume, centre).
StereoGain bufferGain(std::int32_t volume, std::int32_t pan);

}  // namespace korvex
