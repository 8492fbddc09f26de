#include "platform/av/ffmpeg_handles.h"

#include <mutex>

namespace korvex::platform::av {

void quietLogging() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

FormatHandle openInput(const char* path, std::string& error) {
    quietLogging();
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, path, nullptr, nullptr);
    if (result < 0) {
        error = errorText(result);
        return nullptr;
    }
    FormatHandle format(raw);
    result = avformat_find_stream_info(format.get(), nullptr);
    if (result < 0) {
        error = errorText(result);
        return nullptr;
    }
    return format;
}

CodecHandle openDecoder(const AVStream& stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) {
        error = std::string("no decoder for ") + avcodec_get_name(stream.codecpar->codec_id);
        return nullptr;
    }
    CodecHandle context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) {
        error = "cannot set up the decoder";
        return nullptr;
    }
    context->thread_count = 1;
    context->pkt_timebase = stream.time_base;
    int result = avcodec_open2(context.get(), codec, nullptr);
    if (result < 0) {
        error = errorText(result);
        return nullptr;
    }
    return context;
}

AVChannelLayout layoutOf(const AVChannelLayout& layout) {
    AVChannelLayout out{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&layout) == 0) {
        av_channel_layout_default(&out, layout.nb_channels > 0 ? layout.nb_channels : 1);
    } else {
        av_channel_layout_copy(&out, &layout);
    }
    return out;
}

bool Resampler::setUp(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
                      int outChannels, std::string& error) {
    AVChannelLayout in = layoutOf(inLayout);
    outChannels_ = outChannels == 1 ? 1 : 2;
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels_);
    SwrContext* raw = nullptr;
    int result = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, 44100, &in, inFormat, inRate, 0,
                                     nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    swr_.reset(raw);
    if (result < 0 || !swr_ || (result = swr_init(swr_.get())) < 0) {
        error = "cannot convert the sound: " + errorText(result);
        swr_.reset();
        return false;
    }
    return true;
}

bool Resampler::convert(const std::uint8_t* const* data, int frameCount,
                        std::vector<std::int16_t>& out) {
    int room = swr_get_out_samples(swr_.get(), frameCount);
    if (room < 0) return false;
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(room) * outChannels_);
    std::uint8_t* target = reinterpret_cast<std::uint8_t*>(out.data() + at);
    int made =
        swr_convert(swr_.get(), &target, room, const_cast<const std::uint8_t**>(data), frameCount);
    out.resize(at + static_cast<std::size_t>(made > 0 ? made : 0) * outChannels_);
    return made >= 0;
}

void Resampler::flush(std::vector<std::int16_t>& out) {
    if (swr_) convert(nullptr, 0, out);
}

}  // namespace korvex::platform::av
