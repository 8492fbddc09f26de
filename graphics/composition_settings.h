#pragma once
// What the composition reads besides the sprites: the four layer offsets
// (builtin layeroffset) and the ripple of the base sprite (builtin spwave).
// They belong to the graphics state and outlive any one Screen.
#include <array>
#include <cstdint>

namespace korvex {

struct LayerOffset {
    std::int32_t x = 0, y = 0;
};

// The base sprite's rows are shifted sideways by
// sin(timeFrequency t + r rowPhase) cos(envelopeFrequency t) amplitude
// for rows firstRow <= r < endRow; amplitude 0 turns the wave off.
struct WaveSettings {
    std::int32_t amplitude = 0;
    std::int32_t firstRow = 0;
    std::int32_t endRow = 480;
    float rowPhase = 0.13089584f;
    float timeFrequency = 1.57075f;
    float envelopeFrequency = 2.0943334f;
};

struct CompositionSettings {
    // Pair 0 moves every sprite, pair 1 sprites with flag 0x10, pair 2
    // sprites with flag 0x20, pair 3 none.
    std::array<LayerOffset, 4> layerOffsets{};
    WaveSettings wave;
};

}  // namespace korvex
