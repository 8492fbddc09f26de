#pragma once
// One stream of a media file decoded frame by frame: the file, the decoder
// of its best stream of one kind, and the packet feeding between them that
// the sound and the pictures of movies share.
#include <optional>

#include "platform/av/ffmpeg_handles.h"

namespace korvex::platform::av {

class StreamDecoder {
public:
    // The best stream of `type` in the file with its decoder open; nullopt
    // and a reason (`noStream` when the file holds none of that type).
    static std::optional<StreamDecoder> open(const char* path, AVMediaType type,
                                             const char* noStream, std::string& error);

    // Decodes the next frame into frame(), feeding the decoder the stream's
    // packets as it asks for them (and the end once the file has no more):
    // 0 with a frame, AVERROR_EOF after the last one, another error when the
    // rest does not decode.
    int receiveFrame();

    AVFormatContext& format() const { return *format_; }
    AVCodecContext& decoder() const { return *decoder_; }
    AVStream& stream() const { return *format_->streams[streamIndex_]; }
    AVFrame& frame() const { return *frame_; }

private:
    StreamDecoder(FormatHandle format, CodecHandle decoder, int streamIndex);
    void sendNextPacket();

    FormatHandle format_;
    CodecHandle decoder_;
    int streamIndex_;
    PacketHandle packet_;
    FrameHandle frame_;
};

}  // namespace korvex::platform::av
