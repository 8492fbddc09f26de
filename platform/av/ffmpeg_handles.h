#pragma once
// Owning handles for FFmpeg's objects and the steps every FFmpeg user here
// shares: quiet logging, a resampler to the output format.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvex::platform::av {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct SwsFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ParserCloser {
    void operator()(AVCodecParserContext* p) const { av_parser_close(p); }
};

using FormatHandle = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecHandle = std::unique_ptr<AVCodecContext, CodecFreer>;
using FrameHandle = std::unique_ptr<AVFrame, FrameFreer>;
using PacketHandle = std::unique_ptr<AVPacket, PacketFreer>;
using SwrHandle = std::unique_ptr<SwrContext, SwrFreer>;
using SwsHandle = std::unique_ptr<SwsContext, SwsFreer>;
using ParserHandle = std::unique_ptr<AVCodecParserContext, ParserCloser>;

// FFmpeg's own messages stay off the terminal (damaged files are reported
// by the engine's boxes); called before any other FFmpeg use.
void quietLogging();

// FFmpeg's text for an error code.
std::string errorText(int code);

// Opens a file for reading with its stream information; null and a reason.
FormatHandle openInput(const char* path, std::string& error);

// Opens the decoder for one stream of an opened file on one thread.
CodecHandle openDecoder(const AVStream& stream, std::string& error);

// Converts decoded frames of any sample format, layout and rate into 16-bit
// interleaved samples at 44100 Hz with `outChannels` channels (1 or 2;
// more channels are mixed down to stereo).
class Resampler {
public:
    static constexpr int kRateLimit = 1'000'000;  // the highest input rate taken

    // False, with a reason, when the conversion cannot be set up.
    bool setUp(const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate,
               int outChannels, std::string& error);
    // Appends the converted samples of `frameCount` input frames.
    bool convert(const std::uint8_t* const* data, int frameCount, std::vector<std::int16_t>& out);
    // Appends what the resampler still holds, so that the whole output is as
    // long as the input was; the resampler is then done.
    void flush(std::vector<std::int16_t>& out);
    bool ready() const { return swr_ != nullptr; }
    int outChannels() const { return outChannels_; }

private:
    SwrHandle swr_;
    int outChannels_ = 0;
    int inRate_ = 44100;
    std::int64_t framesIn_ = 0, framesOut_ = 0;
};

// The channel layout of a decoded stream; the default order for its channel
// count when the stream leaves it unspecified.
AVChannelLayout layoutOf(const AVChannelLayout& layout);

}  // namespace korvex::platform::av
