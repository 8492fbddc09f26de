/*
 * Turns volume and pan into left and right amplitude factors; an out-of-range value falls back to
 * its default before the two are combined.
 */
#include "media/voice_gain.h"

#include <algorithm>
#include <cmath>

namespace korvex {

float attenuationGain(std::int32_t hundredths) {
    if (hundredths <= kVolumeSilent) return 0.0f;
    if (hundredths >= 0) return 1.0f;
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

// Volume -600 with pan 600 gives left -1200 (about 0.25) and right -600 (about 0.5).
StereoGain bufferGain(std::int32_t volume, std::int32_t pan) {
    if (volume < kVolumeSilent || volume > kVolumeFull) volume = kVolumeFull;
    if (pan < kPanLeft || pan > kPanRight) pan = 0;
    // Attenuations add up in decibels.
    std::int32_t left = volume - std::max(pan, 0);
    std::int32_t right = volume + std::min(pan, 0);
    return {attenuationGain(left), attenuationGain(right)};
}

}  // namespace korvex
