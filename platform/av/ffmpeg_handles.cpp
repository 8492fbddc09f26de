/*
 * Opens media files and decoders through FFmpeg and turns decoded sound into interleaved 16-bit
 * samples at 44100 Hz. A file goes through openInput, then one of its streams through openDecoder;
 * failures come back as a null handle with the reason in `error`. A Resampler is set up once per
 * input format, fed by repeated convert calls and ended by flush. It counts the frames going in
 * and coming out, and flush uses both counts to cut the output to the input's duration.
 */
#include "platform/av/ffmpeg_handles.h"

#include <algorithm>
#include <mutex>

namespace korvex::platform::av {

// The log level is global to the process; the once_flag lets several threads get here together and
// sets the level a single time.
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
    // Owned only from here: a failed avformat_open_input frees the context itself and leaves `raw`
    // null.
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
    // Both fields go in before avcodec_open2, which sets up its threading from thread_count.
    // pkt_timebase tells the decoder the unit of the packets' timestamps.
    context->thread_count = 1;
    context->pkt_timebase = stream.time_base;
    int result = avcodec_open2(context.get(), codec, nullptr);
    if (result < 0) {
        error = errorText(result);
        return nullptr;
    }
    return context;
}

// The result may own an allocated channel map, so the caller releases it with
// av_channel_layout_uninit, as setUp does. A channel count of zero or less is taken as mono.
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
    // The filter for a rate far off the output's would take more memory than
    // any sound is worth.
    if (inRate < 1 || inRate > kRateLimit) {
        error = "the sample rate " + std::to_string(inRate) + " is out of range";
        return false;
    }
    AVChannelLayout in = layoutOf(inLayout);
    outChannels_ = outChannels == 1 ? 1 : 2;
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels_);
    SwrContext* raw = nullptr;
    int result = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, 44100, &in, inFormat, inRate, 0,
                                     nullptr);
    // The converter holds its own copies of both layouts, so these can go before `result` is
    // looked at.
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    swr_.reset(raw);
    inRate_ = inRate;
    // The counts start afresh with each setup, because flush compares them for a single input
    // format.
    framesIn_ = framesOut_ = 0;
    if (result < 0 || !swr_ || (result = swr_init(swr_.get())) < 0) {
        error = "cannot convert the sound: " + errorText(result);
        swr_.reset();
        return false;
    }
    return true;
}

// Grows `out` by an upper bound, converts straight into the new space, then shrinks it to the
// frames really made. On failure nothing stays appended. Null `data` drains the converter and is
// not counted as input.
bool Resampler::convert(const std::uint8_t* const* data, int frameCount,
                        std::vector<std::int16_t>& out) {
    int room = swr_get_out_samples(swr_.get(), frameCount);
    if (room < 0) return false;
    // Draining: what the filter still holds, in output frames.
    if (!data) room = static_cast<int>(swr_get_delay(swr_.get(), 44100)) + 1024;
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(room) * outChannels_);
    std::uint8_t* target = reinterpret_cast<std::uint8_t*>(out.data() + at);
    int made =
        swr_convert(swr_.get(), &target, room, const_cast<const std::uint8_t**>(data), frameCount);
    out.resize(at + static_cast<std::size_t>(made > 0 ? made : 0) * outChannels_);
    if (data) framesIn_ += frameCount;
    framesOut_ += made > 0 ? made : 0;
    return made >= 0;
}

void Resampler::flush(std::vector<std::int16_t>& out) {
    if (!swr_) return;
    // The filter gives up what it holds only with input after it: a little
    // silence is fed and the output cut to the length the input had
    // (rounded up, so that no sound becomes nothing).
    std::int64_t expected = av_rescale_rnd(framesIn_, 44100, inRate_, AV_ROUND_UP);
    // At 48000 Hz this is 1024 frames of silence. They bypass framesIn_, so `expected` covers the
    // real sound alone.
    swr_inject_silence(swr_.get(), inRate_ / 50 + 64);
    std::size_t before = out.size();
    convert(nullptr, 0, out);
    // The cut is limited to what this drain appended, so samples that were in `out` before the
    // call are never removed.
    std::int64_t extra = std::min<std::int64_t>(
        framesOut_ - expected, static_cast<std::int64_t>((out.size() - before) / outChannels_));
    if (extra > 0) {
        out.resize(out.size() - static_cast<std::size_t>(extra) * outChannels_);
        framesOut_ -= extra;
    }
    // With the converter gone ready() is false, and setUp must run before the next convert.
    swr_.reset();
}

}  // namespace korvex::platform::av
