// Movie pictures: the best video stream of a file, decoded frame by frame
// and converted to 0x00RRGGBB pixels at the movie's own size.
#include <algorithm>
#include <cmath>

#include "platform/av/ffmpeg_handles.h"
#include "platform/movie_decoder.h"

namespace korvex::platform {
namespace {

using namespace av;

std::int32_t toMs(std::int64_t value, AVRational base) {
    if (value == AV_NOPTS_VALUE) return -1;
    std::int64_t ms = av_rescale_q(value, base, AVRational{1, 1000});
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, INT32_MAX));
}

class FfmpegMovieDecoder final : public MovieDecoder {
public:
    FfmpegMovieDecoder(FormatHandle format, CodecHandle decoder, int streamIndex)
        : format_(std::move(format)),
          decoder_(std::move(decoder)),
          stream_(*format_->streams[streamIndex]),
          streamIndex_(streamIndex),
          packet_(av_packet_alloc()),
          frame_(av_frame_alloc()) {
        AVRational rate = av_guess_frame_rate(format_.get(), &stream_, nullptr);
        frameInterval_ms_ = rate.num > 0 && rate.den > 0
                                ? static_cast<std::int32_t>(1000LL * rate.den / rate.num)
                                : 40;
        std::int32_t streamLength = toMs(stream_.duration, stream_.time_base);
        std::int32_t fileLength =
            format_->duration > 0 ? toMs(format_->duration, AVRational{1, AV_TIME_BASE}) : -1;
        length_ms_ = std::max({streamLength, fileLength, 0});
        start_ms_ = std::max(toMs(stream_.start_time, stream_.time_base), 0);
    }

    std::int32_t width() const override { return decoder_->width; }
    std::int32_t height() const override { return decoder_->height; }
    std::int32_t length_ms() const override { return length_ms_; }
    std::int32_t picturesEnd_ms() const override { return picturesEnd_ms_; }

    bool next(MovieFrame& frame) override {
        while (!finished_) {
            int result = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (result == 0) {
                bool converted = convert(frame);
                av_frame_unref(frame_.get());
                if (converted) return true;
                continue;
            }
            if (result != AVERROR(EAGAIN)) {
                finished_ = true;
                break;
            }
            sendNextPacket();
        }
        return false;
    }

private:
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

    bool convert(MovieFrame& out) {
        int w = frame_->width, h = frame_->height;
        if (w <= 0 || h <= 0) return false;
        scaler_.reset(sws_getCachedContext(scaler_.release(), w, h,
                                           static_cast<AVPixelFormat>(frame_->format), w, h,
                                           AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr));
        if (!scaler_) return false;
        out.picture.width = w;
        out.picture.height = h;
        out.picture.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        std::uint8_t* target[4] = {reinterpret_cast<std::uint8_t*>(out.picture.pixels.data()),
                                   nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, h, target, strides);
        for (std::uint32_t& p : out.picture.pixels)
            p &= 0xFFFFFF;  // the fourth byte is left to the converter
        std::int32_t time = toMs(frame_->best_effort_timestamp, stream_.time_base);
        // Without time stamps the pictures follow each other at the frame rate.
        out.time_ms = time >= 0 ? std::max(time - start_ms_, 0) : shown_ * frameInterval_ms_;
        ++shown_;
        picturesEnd_ms_ = std::max(picturesEnd_ms_, out.time_ms + frameInterval_ms_);
        length_ms_ = std::max(length_ms_, picturesEnd_ms_);
        return true;
    }

    FormatHandle format_;
    CodecHandle decoder_;
    AVStream& stream_;
    int streamIndex_;
    PacketHandle packet_;
    FrameHandle frame_;
    SwsHandle scaler_;
    std::int32_t frameInterval_ms_ = 40;
    std::int32_t length_ms_ = 0;
    std::int32_t picturesEnd_ms_ = 0;
    std::int32_t start_ms_ = 0;
    std::int32_t shown_ = 0;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<MovieDecoder> openMovie(const std::filesystem::path& file, std::string& error) {
    FormatHandle format = openInput(file.c_str(), error);
    if (!format) return nullptr;
    int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        error = "the file holds no pictures";
        return nullptr;
    }
    CodecHandle decoder = openDecoder(*format->streams[index], error);
    if (!decoder) return nullptr;
    if (decoder->width <= 0 || decoder->height <= 0 || decoder->width > 4096 ||
        decoder->height > 4096) {
        error = "the pictures have no usable size";
        return nullptr;
    }
    return std::make_unique<FfmpegMovieDecoder>(std::move(format), std::move(decoder), index);
}

}  // namespace korvex::platform
