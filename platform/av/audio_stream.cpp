// Sound files decoded while they are read: ripped CD tracks and the sound of
// movies, as 44100 Hz stereo whatever their own format.
#include <algorithm>

#include "platform/audio_decoding.h"
#include "platform/av/ffmpeg_handles.h"

namespace korvex::platform {
namespace {

using namespace av;

class FfmpegAudioStream final : public AudioStream {
public:
    FfmpegAudioStream(FormatHandle format, CodecHandle decoder, int streamIndex)
        : format_(std::move(format)),
          decoder_(std::move(decoder)),
          streamIndex_(streamIndex),
          packet_(av_packet_alloc()),
          frame_(av_frame_alloc()) {}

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
            int result = avcodec_receive_frame(decoder_.get(), frame_.get());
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
            if (result != AVERROR(EAGAIN)) {
                finished_ = true;  // the rest does not decode
                break;
            }
            sendNextPacket();
        }
        return false;
    }

    void sendNextPacket() {
        while (true) {
            int result = av_read_frame(format_.get(), packet_.get());
            if (result < 0) {
                avcodec_send_packet(decoder_.get(), nullptr);  // drain
                return;
            }
            bool ours = packet_->stream_index == streamIndex_;
            if (ours) avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (ours) return;
        }
    }

    bool convertFrame() {
        // A stream may change its format midway (MPEG audio can): the
        // conversion starts again for the new one (the few samples the old
        // one still held are dropped).
        if (resampler_.ready() && (frame_->sample_rate != inRate_ || frame_->format != inFormat_ ||
                                   frame_->ch_layout.nb_channels != inChannels_)) {
            resampler_ = Resampler();
        }
        if (!resampler_.ready()) {
            inRate_ = frame_->sample_rate;
            inFormat_ = frame_->format;
            inChannels_ = frame_->ch_layout.nb_channels;
            std::string error;
            int channels = frame_->ch_layout.nb_channels == 1 ? 1 : 2;
            if (!resampler_.setUp(frame_->ch_layout, static_cast<AVSampleFormat>(frame_->format),
                                  frame_->sample_rate, channels, error)) {
                return false;
            }
            channels_ = static_cast<std::size_t>(channels);
        }
        return resampler_.convert(frame_->extended_data, frame_->nb_samples, pending_);
    }

    FormatHandle format_;
    CodecHandle decoder_;
    int streamIndex_;
    PacketHandle packet_;
    FrameHandle frame_;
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
    FormatHandle format = openInput(file.c_str(), error);
    if (!format) return nullptr;
    int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        error = "the file holds no sound";
        return nullptr;
    }
    CodecHandle decoder = openDecoder(*format->streams[index], error);
    if (!decoder) return nullptr;
    return std::make_unique<FfmpegAudioStream>(std::move(format), std::move(decoder), index);
}

}  // namespace korvex::platform
