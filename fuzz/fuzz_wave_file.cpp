// WAVE file images of any content through the sound code's own reading: the
// tag search, the duration rule and the making of a playback sound (PCM
// taken as it is and resampled, compressed data converted by FFmpeg's
// decoders). Nothing may be read outside the input, and a sound that is made
// must be playable.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "media/playback_sound.h"
#include "media/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    korvex::WaveImage image = korvex::readWaveImage(file);
    korvex::waveDuration_ms(file);
    if (image.hasData) {
        if (image.data.data() < data || image.data.data() + image.data.size() > data + size) {
            std::abort();
        }
    }
    if (!image.hasFormat || !image.hasData) return 0;
    korvex::PlaybackSound made = korvex::makePlaybackSound(image);
    if (made.sound) {
        const korvex::Sound& s = *made.sound;
        if ((s.channels != 1 && s.channels != 2) || s.frames() == 0 ||
            s.samples.size() % static_cast<std::size_t>(s.channels) != 0) {
            std::abort();
        }
    } else if (made.bufferError == 0 && !made.conversionFailed) {
        std::abort();  // a failure that says nothing
    }
    return 0;
}
