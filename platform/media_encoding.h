#pragma once
// Writing sound and movie files with FFmpeg, for our own tools and test
// fixtures: the demo's movie, compressed WAVE files, ripped-track stand-ins.
// The runtime itself never writes these.
//
// Defined in the media module (platform/media_module.h).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/presenter.h"

namespace korvex::platform {

// Encodes interleaved 16-bit samples into a file whose container follows
// the file's extension (.wav, .flac, .ogg, .mp3, ...) with the named FFmpeg
// encoder ("pcm_s16le", "adpcm_ima_wav", "adpcm_ms", "pcm_mulaw",
// "pcm_alaw", "libmp3lame", "flac", "libvorbis", ...). False with a reason.
bool writeSoundFile(const std::filesystem::path& file, const std::string& encoder,
                    std::span<const std::int16_t> samples, int channels, int rate,
                    std::string& error);

// Writes a movie: the pictures (all of one size) at `framesPerSecond`
// with the named video encoder ("msvideo1", "cinepak", "mjpeg", ...), and,
// when `sound` is not empty, 44100 Hz stereo 16-bit PCM beside them. The
// container follows the extension (.avi). False with a reason.
bool writeMovieFile(const std::filesystem::path& file, const std::string& encoder,
                    const std::vector<RgbImage>& pictures, int framesPerSecond,
                    std::span<const std::int16_t> sound, std::string& error);

}  // namespace korvex::platform
