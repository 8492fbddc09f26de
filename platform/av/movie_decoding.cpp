// Movie pictures: the best video stream of a file, decoded frame by frame
// and converted to 0x00RRGGBB pixels at the movie's own size.
#include <algorithm>
#include <cmath>

#include "platform/av/stream_decoder.h"
#include "platform/movie_decoder.h"

namespace korvex::platform {
namespace {

using namespace av;

// A missing time stamp gives -1, which callers can tell from a real time; negative times become 0
// and long ones stop at INT32_MAX. For example, 9000 in a base of 1/90000 gives 100 ms.
std::int32_t toMs(std::int64_t value, AVRational base) {
    if (value == AV_NOPTS_VALUE) return -1;
    std::int64_t ms = av_rescale_q(value, base, AVRational{1, 1000});
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, INT32_MAX));
}

class FfmpegMovieDecoder final : public MovieDecoder {
public:
    explicit FfmpegMovieDecoder(StreamDecoder input)
        : input_(std::move(input)), stream_(input_.stream()) {
        AVRational rate = av_guess_frame_rate(&input_.format(), &stream_, nullptr);
        // Milliseconds per picture, rounded down: a rate of 30000/1001 gives 1001000 / 30000 = 33.
        // An unknown rate falls back to 40.
        frameInterval_ms_ = rate.num > 0 && rate.den > 0
                                ? static_cast<std::int32_t>(1000LL * rate.den / rate.num)
                                : 40;
        std::int32_t streamLength = toMs(stream_.duration, stream_.time_base);
        std::int64_t fileDuration = input_.format().duration;
        std::int32_t fileLength =
            fileDuration > 0 ? toMs(fileDuration, AVRational{1, AV_TIME_BASE}) : -1;
        // Either length may be -1 for unknown, so the 0 keeps the result from going negative.
        // convert() raises it when the pictures run longer.
        length_ms_ = std::max({streamLength, fileLength, 0});
        start_ms_ = std::max(toMs(stream_.start_time, stream_.time_base), 0);
    }

    std::int32_t width() const override { return input_.decoder().width; }
    std::int32_t height() const override { return input_.decoder().height; }
    std::int32_t length_ms() const override { return length_ms_; }
    std::int32_t picturesEnd_ms() const override { return picturesEnd_ms_; }

    // Frames that do not convert are passed over until one does. The end and a decoding error both
    // set finished_, after which the decoder is not asked again.
    bool next(MovieFrame& frame) override {
        while (!finished_) {
            if (input_.receiveFrame() != 0) {
                finished_ = true;
                break;
            }
            bool converted = convert(frame);
            av_frame_unref(&input_.frame());
            if (converted) return true;
        }
        return false;
    }

private:
    bool convert(MovieFrame& out) {
        const AVFrame& frame = input_.frame();
        int w = frame.width, h = frame.height;
        if (w <= 0 || h <= 0) return false;
        // sws_getCachedContext either returns the context it was given or frees it and makes
        // another, so the handle must let go of it first.
        scaler_.reset(sws_getCachedContext(scaler_.release(), w, h,
                                           static_cast<AVPixelFormat>(frame.format), w, h,
                                           AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr));
        if (!scaler_) return false;
        out.picture.width = w;
        out.picture.height = h;
        out.picture.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        // BGR0 puts blue in the first byte, which a little-endian 32-bit value reads as
        // 0x00RRGGBB. Rows are w * 4 bytes, without padding.
        std::uint8_t* target[4] = {reinterpret_cast<std::uint8_t*>(out.picture.pixels.data()),
                                   nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scaler_.get(), frame.data, frame.linesize, 0, h, target, strides);
        for (std::uint32_t& p : out.picture.pixels)
            p &= 0xFFFFFF;  // the fourth byte is left to the converter
        // Times count from the stream's start: with start_ms_ at 500, a stamp of 540 gives 40.
        // Without a stamp, the fourth picture (shown_ is 3) at 40 ms each gets 120.
        std::int32_t time = toMs(frame.best_effort_timestamp, stream_.time_base);
        // Without time stamps the pictures follow each other at the frame rate.
        out.time_ms = time >= 0 ? std::max(time - start_ms_, 0) : shown_ * frameInterval_ms_;
        ++shown_;
        // The end of the picture that ends last; std::max keeps it from moving back when a time
        // stamp does.
        picturesEnd_ms_ = std::max(picturesEnd_ms_, out.time_ms + frameInterval_ms_);
        length_ms_ = std::max(length_ms_, picturesEnd_ms_);
        return true;
    }

    StreamDecoder input_;
    // Refers into the AVFormatContext that input_ owns, so input_ has to be declared, and thereby
    // initialized, before it.
    AVStream& stream_;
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
    std::optional<StreamDecoder> input =
        StreamDecoder::open(file.c_str(), AVMEDIA_TYPE_VIDEO, "the file holds no pictures", error);
    if (!input) return nullptr;
    const AVCodecContext& decoder = input->decoder();
    if (decoder.width <= 0 || decoder.height <= 0 || decoder.width > 4096 ||
        decoder.height > 4096) {
        error = "the pictures have no usable size";
        return nullptr;
    }
    return std::make_unique<FfmpegMovieDecoder>(std::move(*input));
}

}  // namespace korvex::platform
