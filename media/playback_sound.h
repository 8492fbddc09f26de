#pragma once
// Making a playback buffer from a WAVE file image: PCM data is taken as it
// is, compressed data is first converted to PCM (the codec manager's step);
// either way the mixer gets it at the output rate. Where DirectSound would
// refuse the buffer, the result carries DirectSound's code for it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/mixer.h"
#include "media/wave_file.h"

namespace korvex {

// DirectSound's result codes, as the messages show them.
constexpr std::uint32_t kDsErrInvalidParam = 0x80070057;
constexpr std::uint32_t kDsErrBadFormat = 0x88780064;
constexpr std::uint32_t kDsErrOutOfMemory = 0x8007000E;

// The largest playback buffer DirectSound makes, in bytes.
constexpr std::size_t kBufferBytesMax = 0x0FFFFFFF;
// The playback rates it accepts.
constexpr std::uint32_t kRateMin = 100, kRateMax = 200000;

struct PlaybackSound {
    std::shared_ptr<const Sound> sound;  // null when no buffer was made
    bool compressed = false;             // the data was converted first
    bool conversionFailed = false;       // the codec step failed
    std::uint32_t bufferError = 0;       // the buffer was refused with this code
};

// The image must have both tags; the data is used as far as the file holds it.
PlaybackSound makePlaybackSound(const WaveImage& image);

}  // namespace korvex
