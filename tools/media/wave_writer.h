#pragma once
// WAVE files and test sounds made from our own numbers: tones at a chosen
// rate, depth and channel count, and the RIFF file around them.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio_decoding.h"

namespace korvex::tools {

// A RIFF WAVE file: "fmt " with the format (and, for compressed formats, the
// byte count and the extra bytes), then "data".
std::vector<std::uint8_t> encodeWaveFile(const platform::WaveFormat& format,
                                         std::span<const std::uint8_t> data);

// The PCM format of a rate, channel count and depth (8 or 16 bits).
platform::WaveFormat pcmFormat(int rate, int channels, int bits);

// A sine tone of `frames` frames as 16-bit samples, the same on every channel.
std::vector<std::int16_t> sineTone(double frequency, int rate, int channels, std::size_t frames,
                                   double amplitude = 0.5);

// The extensible block (tag 0xFFFE) of a plain one: the plain tag in the
// SubFormat GUID, all bits valid, the first `channels` speakers in the
// channel mask, and the plain block's extra bytes after the 22.
platform::WaveFormat extensibleFormat(const platform::WaveFormat& plain);

// 16-bit samples as the data of a PCM WAVE file of `bits` (8: unsigned, 16: signed).
std::vector<std::uint8_t> pcmBytes(std::span<const std::int16_t> samples, int bits);

// A PCM WAVE file of a tone.
std::vector<std::uint8_t> toneWave(double frequency, int rate, int channels, int bits,
                                   std::size_t frames, double amplitude = 0.5);

}  // namespace korvex::tools
