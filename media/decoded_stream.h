#pragma once
// A decoded sound file as a stream of the mix: a ripped CD track or the
// sound of a movie, read from the decoder as the mix needs it.
#include <cstdint>
#include <memory>
#include <vector>

#include "media/mixer.h"
#include "platform/audio_decoding.h"

namespace korvex {

class DecodedStream final : public MixerStream {
public:
    explicit DecodedStream(std::unique_ptr<platform::AudioStream> source)
        : source_(std::move(source)) {}

    std::size_t render(float* out, std::size_t frames) override;
    // Still decodes (the end is where the file ends) but makes no floats.
    std::size_t skip(std::size_t frames) override;

private:
    std::unique_ptr<platform::AudioStream> source_;
    std::vector<std::int16_t> samples_;
};

}  // namespace korvex
