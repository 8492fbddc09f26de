#pragma once
// Sound decoding over FFmpeg (libavcodec, libavformat, libswresample):
// compressed WAVE data converted to PCM as the system's codec manager did,
// PCM brought to the output rate, and sound files of any kind FFmpeg reads
// (ripped CD tracks, the sound of movies) decoded as they are read.
//
// Every sample that leaves these functions is 16-bit signed PCM at 44100 Hz
// (kOutputRate), channels interleaved. Defined in the media module
// (platform/media_module.h). The functions may be called on any thread; an AudioStream is used
// by one thread at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvex::platform {

// The format block of a WAVE file, field by field.
struct WaveFormat {
    std::uint16_t formatTag = 0;  // 1 PCM, others compressed
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::vector<std::uint8_t> extra;  // the extra format bytes of compressed formats
};

// Samples at 44100 Hz, `channels` interleaved.
struct DecodedSound {
    int channels = 0;
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Decodes compressed WAVE data (IMA and MS ADPCM, mu-law, A-law, MPEG audio
// and whatever else FFmpeg knows by its WAVE format tag). Nothing, with the
// reason in `error`, when no decoder knows the tag or the data does not
// decode. `maxFrames` bounds the result, as a playback buffer's size is bounded.
std::optional<DecodedSound> decodeCompressedWave(const WaveFormat& format,
                                                 std::span<const std::uint8_t> data,
                                                 std::size_t maxFrames, std::string& error);

// Brings interleaved 16-bit samples of `rate` frames per second to 44100,
// keeping the channel count (a well-kept resampler, not a nearest pick).
DecodedSound resampleToOutputRate(std::span<const std::int16_t> samples, int channels, int rate);

// A sound file decoded as it is read, as 44100 Hz stereo.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Writes up to `frames` stereo frames; fewer only at the end of the
    // sound (0 once it is over, also after a decoding error).
    virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
};

// Opens the first sound stream of a file (WAVE, FLAC, Ogg, MP3, AVI, ...).
// Null, with the reason in `error`, when the file has none that decodes.
std::unique_ptr<AudioStream> openAudioStream(const std::filesystem::path& file, std::string& error);

}  // namespace korvex::platform
