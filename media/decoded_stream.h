#pragma once
// A decoded sound file as a stream of the mix: a ripped CD track or the
// sound of a movie, read from the decoder a little ahead of the mix, so that
// its end is known before it comes (the loop can then wake for it on time).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/mixer.h"
#include "platform/audio_decoding.h"

namespace korvex {

class DecodedStream final : public MixerStream {
public:
    // Frames decoded beyond those the mix asked for: more than the main
    // loop's longest look between two ends it cannot foresee.
    static constexpr std::size_t kLookahead = 2048;

    explicit DecodedStream(std::unique_ptr<platform::AudioStream> source)
        : source_(std::move(source)) {}

    std::size_t render(float* out, std::size_t frames) override;
    // Still decodes (the end is where the file ends) but makes no floats.
    std::size_t skip(std::size_t frames) override;
    // Known once the decoder has reached the file's end.
    std::optional<std::int64_t> framesLeft() const override;

private:
    // Decodes until `frames` frames wait or the file has ended.
    void fill(std::size_t frames);
    std::size_t waitingFrames() const { return waiting_.size() / 2; }
    // Takes up to `frames` waiting frames; the count taken.
    std::size_t take(std::size_t frames);

    std::unique_ptr<platform::AudioStream> source_;
    std::vector<std::int16_t> waiting_;  // decoded stereo frames not mixed yet
    bool sourceEnded_ = false;
};

}  // namespace korvex
