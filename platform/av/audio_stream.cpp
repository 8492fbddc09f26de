// Sound files decoded while they are read: ripped CD tracks and the sound of
// movies, as 44100 Hz stereo whatever their own format.
#include <algorithm>

#include "platform/audio_decoding.h"
#include "platform/av/stream_decoder.h"

namespace korvex::platform {
namespace {

using namespace av;

class FfmpegAudioStream final : public AudioStream {
public:
    explicit FfmpegAudioStream(StreamDecoder input) : input_(std::move(input)) {}

    std::size_t read(std::int16_t* out, std::size_t frames) override {
        std::size_t made = 0;
        while (made < frames) {
            if (at_ == pending_.size()) {
                pending_.clear();
                at_ = 0;
                if (!decodeMore()) break;
                continue;
            }
            std::size_t available = (pending_.size() - at_) / channels_;
            std::size_t take = std::min(available, frames - made);
            for (std::size_t i = 0; i < take; ++i, ++made) {
                std::int16_t left = pending_[at_];
                std::int16_t right = channels_ == 2 ? pending_[at_ + 1] : left;
                out[2 * made] = left;
                out[2 * made + 1] = right;
                at_ += channels_;
            }
        }
        return made;
    }

private:
    // Decodes until some samples are pending; false at the end.
    bool decodeMore() {
        while (!finished_) {
            int result = input_.receiveFrame();
            if (result == 0) {
                if (!convertFrame()) finished_ = true;
                if (!pending_.empty()) return true;
                continue;
            }
            if (result == AVERROR_EOF) {
                if (resampler_.ready()) resampler_.flush(pending_);
                finished_ = true;
                return !pending_.empty();
            }
            finished_ = true;  // the rest does not decode
        }
        return false;
    }

    bool convertFrame() {
        const AVFrame& frame = input_.frame();
        // A stream may change its format midway (MPEG audio can): the
        // conversion starts again for the new one (the few samples the old
        // one still held are dropped).
        if (resampler_.ready() && (frame.sample_rate != inRate_ || frame.format != inFormat_ ||
                                   frame.ch_layout.nb_channels != inChannels_)) {
            resampler_ = Resampler();
        }
        if (!resampler_.ready()) {
            inRate_ = frame.sample_rate;
            inFormat_ = frame.format;
            inChannels_ = frame.ch_layout.nb_channels;
            std::string error;
            int channels = frame.ch_layout.nb_channels == 1 ? 1 : 2;
            if (!resampler_.setUp(frame.ch_layout, static_cast<AVSampleFormat>(frame.format),
                                  frame.sample_rate, channels, error)) {
                return false;
            }
            channels_ = static_cast<std::size_t>(channels);
        }
        return resampler_.convert(frame.extended_data, frame.nb_samples, pending_);
    }

    StreamDecoder input_;
    Resampler resampler_;
    std::size_t channels_ = 2;
    int inRate_ = 0, inFormat_ = -1, inChannels_ = 0;
    std::vector<std::int16_t> pending_;  // converted, not yet read
    std::size_t at_ = 0;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<AudioStream> openAudioStream(const std::filesystem::path& file,
                                             std::string& error) {
    std::optional<StreamDecoder> input =
        StreamDecoder::open(file.c_str(), AVMEDIA_TYPE_AUDIO, "the file holds no sound", error);
    if (!input) return nullptr;
    return std::make_unique<FfmpegAudioStream>(std::move(*input));
}

}  // namespace korvex::platform
