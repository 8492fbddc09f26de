#include "media/playback_sound.h"

#include <new>
#include <string>

namespace korvex {
namespace {

PlaybackSound refused(std::uint32_t code, bool compressed = false) {
    PlaybackSound result;
    result.bufferError = code;
    result.compressed = compressed;
    return result;
}

// 8-bit samples are unsigned around 128, 16-bit ones signed little-endian.
std::vector<std::int16_t> widenSamples(std::span<const std::uint8_t> data, int bits,
                                       std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = bits == 8 ? static_cast<std::int16_t>((data[i] - 128) * 256)
                               : static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    return samples;
}

PlaybackSound makePcm(const WaveImage& image) {
    const platform::WaveFormat& f = image.format;
    if (f.samplesPerSec < kRateMin || f.samplesPerSec > kRateMax || f.blockAlign == 0) {
        return refused(kDsErrInvalidParam);
    }
    if ((f.channels != 1 && f.channels != 2) || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) {
        return refused(kDsErrBadFormat);
    }
    std::size_t frameBytes = static_cast<std::size_t>(f.channels) * (f.bitsPerSample / 8);
    std::size_t frames = image.data.size() / frameBytes;
    if (frames == 0 || image.data.size() > kBufferBytesMax) return refused(kDsErrInvalidParam);
    std::vector<std::int16_t> samples =
        widenSamples(image.data, f.bitsPerSample, frames * f.channels);
    PlaybackSound result;
    result.sound = std::make_shared<const Sound>(
        platform::resampleToOutputRate(samples, f.channels, static_cast<int>(f.samplesPerSec)));
    return result;
}

PlaybackSound makeConverted(const WaveImage& image) {
    // The converted PCM keeps the file's rate: a buffer of a rate DirectSound
    // refuses is not worth converting for.
    if (image.format.samplesPerSec > kRateMax) return refused(kDsErrInvalidParam, true);
    std::string error;
    std::optional<platform::DecodedSound> decoded =
        platform::decodeCompressedWave(image.format, image.data, kBufferBytesMax / 4, error);
    if (!decoded) {
        PlaybackSound result;
        result.compressed = true;
        result.conversionFailed = true;
        return result;
    }
    if (decoded->channels != 1 && decoded->channels != 2) return refused(kDsErrBadFormat, true);
    if (decoded->frames() == 0) return refused(kDsErrInvalidParam, true);
    PlaybackSound result;
    result.compressed = true;
    result.sound = std::make_shared<const Sound>(std::move(*decoded));
    return result;
}

}  // namespace

PlaybackSound makePlaybackSound(const WaveImage& image) {
    bool compressed = image.format.formatTag != 1;
    try {
        return compressed ? makeConverted(image) : makePcm(image);
    } catch (const std::bad_alloc&) {
        return refused(kDsErrOutOfMemory, compressed);
    }
}

}  // namespace korvex
