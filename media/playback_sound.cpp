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

PlaybackSound makePcm(const WaveImage& image, const platform::WaveFormat& f) {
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

PlaybackSound makeConverted(const WaveImage& image, const platform::WaveFormat& format) {
    // The converted PCM keeps the file's rate: a buffer of a rate DirectSound
    // refuses is not worth converting for.
    if (format.samplesPerSec > kRateMax) return refused(kDsErrInvalidParam, true);
    std::string error;
    std::optional<platform::DecodedSound> decoded =
        platform::decodeCompressedWave(format, image.data, kBufferBytesMax / 4, error);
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

// PCM in an extensible block is taken as plain PCM where DirectSound takes
// plain PCM (8 or 16 bits, mono or stereo); deeper samples, more channels and
// floating point are converted, as compressed data is.
bool takenAsPcm(const platform::WaveFormat& format, const platform::WaveFormat& plain) {
    if (plain.formatTag != 1) return false;
    return format.formatTag == 1 ||
           ((plain.bitsPerSample == 8 || plain.bitsPerSample == 16) &&
            (plain.channels == 1 || plain.channels == 2));
}

}  // namespace

PlaybackSound makePlaybackSound(const WaveImage& image) {
    platform::WaveFormat plain = plainFormat(image.format);
    bool compressed = !takenAsPcm(image.format, plain);
    try {
        return compressed ? makeConverted(image, plain) : makePcm(image, plain);
    } catch (const std::bad_alloc&) {
        return refused(kDsErrOutOfMemory, compressed);
    }
}

}  // namespace korvex
