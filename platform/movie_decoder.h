#pragma once
// Movie pictures decoded with FFmpeg: AVI of the era (Cinepak, MS Video 1,
// Indeo, ...) and any other container FFmpeg reads. The sound of a movie is
// read separately with openAudioStream (audio_decoding.h).
//
// Defined in the media module (platform/media_module.h). A decoder is used by one thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/presenter.h"

namespace korvex::platform {

struct MovieFrame {
    std::int32_t time_ms = 0;  // when it is shown, from the movie's start
    RgbImage picture;          // the movie's own size, 0x00RRGGBB
};

class MovieDecoder {
public:
    virtual ~MovieDecoder() = default;
    virtual std::int32_t width() const = 0;
    virtual std::int32_t height() const = 0;
    // The movie's length as the file gives it (at least the end of the
    // pictures decoded so far).
    virtual std::int32_t length_ms() const = 0;
    // The end of the last picture decoded so far (its time and one frame).
    virtual std::int32_t picturesEnd_ms() const = 0;
    // The next picture in showing order; false after the last one (or when
    // the rest does not decode).
    virtual bool next(MovieFrame& frame) = 0;
};

// Null, with the reason in `error`, when the file holds no picture stream
// that decodes.
std::unique_ptr<MovieDecoder> openMovie(const std::filesystem::path& file, std::string& error);

}  // namespace korvex::platform
