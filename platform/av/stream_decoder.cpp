/*
 * Opens a media file, picks its best stream of one type and turns that stream's packets into
 * frames. receiveFrame() asks the decoder first and calls sendNextPacket() only when it wants
 * input. Both reuse the one packet and the one frame the object owns, so a frame's content lasts
 * only until the next receiveFrame().
 */
#include "platform/av/stream_decoder.h"

namespace korvex::platform::av {

std::optional<StreamDecoder> StreamDecoder::open(const char* path, AVMediaType type,
                                                 const char* noStream, std::string& error) {
    FormatHandle format = openInput(path, error);
    if (!format) return std::nullopt;
    int index = av_find_best_stream(format.get(), type, -1, -1, nullptr, 0);
    if (index < 0) {
        error = noStream;
        return std::nullopt;
    }
    CodecHandle decoder = openDecoder(*format->streams[index], error);
    if (!decoder) return std::nullopt;
    return StreamDecoder(std::move(format), std::move(decoder), index);
}

StreamDecoder::StreamDecoder(FormatHandle format, CodecHandle decoder, int streamIndex)
    : format_(std::move(format)),
      decoder_(std::move(decoder)),
      streamIndex_(streamIndex),
      packet_(av_packet_alloc()),
      frame_(av_frame_alloc()) {}

int StreamDecoder::receiveFrame() {
    while (true) {
        int result = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (result != AVERROR(EAGAIN)) return result;
        sendNextPacket();
    }
}

void StreamDecoder::sendNextPacket() {
    while (true) {
        int result = av_read_frame(format_.get(), packet_.get());
        // A read error counts as the end of the file. The null packet makes the decoder give out
        // the frames it still holds and then AVERROR_EOF, which ends the loop in receiveFrame().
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

}  // namespace korvex::platform::av
