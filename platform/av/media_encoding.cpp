// Sound and movie files written with FFmpeg's encoders and muxers, for our
// tools and test fixtures.
#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/av/ffmpeg_handles.h"
#include "platform/media_encoding.h"

namespace korvex::platform {
namespace {

using namespace av;

// Closes the file opened by openFile, which avformat_free_context would leave open, and then frees
// the context with its streams. Containers flagged AVFMT_NOFILE do their own input and output, so
// their `pb` is left alone. It also runs when writing stops halfway; no trailer is written here.
struct OutputCloser {
    void operator()(AVFormatContext* c) const {
        if (!c) return;
        if (c->pb && !(c->oformat->flags & AVFMT_NOFILE)) avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
using OutputHandle = std::unique_ptr<AVFormatContext, OutputCloser>;

// One encoder and its stream in the output file.
struct Track {
    CodecHandle encoder;
    // Belongs to the output context and is freed with it, so the track must not be used after the
    // output is gone.
    AVStream* stream = nullptr;
    // Time of the next frame in the encoder's time base: it advances by samples for sound and by
    // one per picture for video.
    std::int64_t nextPts = 0;
};

// The result is false in every case, so callers can report and return in one statement or end an
// `||` chain with it. A zero code leaves out FFmpeg's text.
bool fail(std::string& error, const std::string& what, int code = 0) {
    error = code ? what + ": " + errorText(code) : what;
    return false;
}

// Hands one frame to the encoder and writes every packet that is then ready, which may be none, as
// encoders can hold frames back. A null frame ends the track: the encoder gives up what it still
// holds and takes no more frames.
bool writePackets(AVFormatContext& output, Track& track, const AVFrame* frame, std::string& error) {
    int result = avcodec_send_frame(track.encoder.get(), frame);
    if (result < 0) return fail(error, "the encoder refused a frame", result);
    PacketHandle packet(av_packet_alloc());
    while ((result = avcodec_receive_packet(track.encoder.get(), packet.get())) == 0) {
        // Packets come in the encoder's time base, but the muxer may have chosen another for the
        // stream when the header was written, so the stream's value is read here for each packet.
        av_packet_rescale_ts(packet.get(), track.encoder->time_base, track.stream->time_base);
        packet->stream_index = track.stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the loop can
        // reuse it.
        result = av_interleaved_write_frame(&output, packet.get());
        if (result < 0) return fail(error, "cannot write", result);
    }
    // EAGAIN means the encoder wants another frame, and EOF that it is drained after a null frame;
    // both are normal ends of the loop.
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ||
           fail(error, "the encoder failed", result);
}

// The container is picked from the file name's extension. Nothing is created on disk yet; openFile
// does that.
OutputHandle openOutput(const std::filesystem::path& file, std::string& error) {
    quietLogging();
    AVFormatContext* raw = nullptr;
    int result = avformat_alloc_output_context2(&raw, nullptr, nullptr, file.c_str());
    OutputHandle output(raw);
    if (result < 0 || !output) {
        fail(error, "no container for " + file.string(), result);
        return nullptr;
    }
    return output;
}

// Adds a stream to the output and opens its encoder. The order matters: `configure` fills in the
// format before avcodec_open2 fixes it, and the stream's parameters are copied afterwards, when
// the encoder has settled its own values and made its header data.
bool startEncoder(AVFormatContext& output, Track& track, const std::string& name,
                  const std::function<void(AVCodecContext&, const AVCodec&)>& configure,
                  std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) return fail(error, "no encoder " + name);
    track.encoder.reset(avcodec_alloc_context3(codec));
    track.stream = avformat_new_stream(&output, nullptr);
    if (!track.encoder || !track.stream) return fail(error, "out of memory");
    configure(*track.encoder, *codec);
    // Such containers keep the codec's setup data in the file header instead of the packets, and
    // the encoder has to know this before it is opened.
    if (output.oformat->flags & AVFMT_GLOBALHEADER) {
        track.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int result = avcodec_open2(track.encoder.get(), codec, nullptr);
    if (result < 0) return fail(error, "cannot open the encoder " + name, result);
    result = avcodec_parameters_from_context(track.stream->codecpar, track.encoder.get());
    if (result < 0) return fail(error, "cannot describe the stream", result);
    // A proposal to the muxer, which may replace it in avformat_write_header.
    track.stream->time_base = track.encoder->time_base;
    return true;
}

bool setUpSound(AVFormatContext& output, Track& track, const std::string& encoder, int channels,
                int rate, std::string& error) {
    return startEncoder(
        output, track, encoder,
        [&](AVCodecContext& c, const AVCodec& codec) {
            c.sample_rate = rate;
            av_channel_layout_default(&c.ch_layout, channels);
            // The encoder's first listed sample format is taken, whatever it is; encodeSound
            // converts the 16-bit input to it.
            c.sample_fmt = codec.sample_fmts ? codec.sample_fmts[0] : AV_SAMPLE_FMT_S16;
            // One tick is one sample frame, which is why encodeSound can advance nextPts by frame
            // sizes.
            c.time_base = AVRational{1, rate};
            if (codec.id == AV_CODEC_ID_MP3 || codec.id == AV_CODEC_ID_VORBIS) {
                // Stereo gets 128000 bits per second.
                c.bit_rate = 64000 * channels;
            }
            // Lets avcodec_open2 accept encoders that FFmpeg marks as experimental, which it
            // refuses otherwise.
            c.strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
        },
        error);
}

// Feeds interleaved 16-bit samples to a sound encoder in its frame size.
bool encodeSound(AVFormatContext& output, Track& track, std::span<const std::int16_t> samples,
                 int channels, std::string& error) {
    AVCodecContext& c = *track.encoder;
    SwrContext* raw = nullptr;
    AVChannelLayout in{};
    av_channel_layout_default(&in, channels);
    // Input and output share one rate, so only the sample format changes; no resampling filter
    // holds samples back and no drain is needed after the loop.
    swr_alloc_set_opts2(&raw, &c.ch_layout, c.sample_fmt, c.sample_rate, &in, AV_SAMPLE_FMT_S16,
                        c.sample_rate, 0, nullptr);
    SwrHandle convert(raw);
    if (!convert || swr_init(convert.get()) < 0) return fail(error, "cannot convert the samples");
    // Encoders that take any size, such as PCM, report 0 and get blocks of 1024.
    int frameSize = c.frame_size > 0 ? c.frame_size : 1024;
    FrameHandle frame(av_frame_alloc());
    // Counted in frames of all channels; `channels` must be at least 1, and an incomplete last
    // frame is dropped.
    std::size_t total = samples.size() / static_cast<std::size_t>(channels);
    for (std::size_t at = 0; at < total; at += static_cast<std::size_t>(frameSize)) {
        int count = static_cast<int>(std::min<std::size_t>(frameSize, total - at));
        // Encoders with a fixed frame size take whole frames: the last is padded.
        int size = c.frame_size > 0 && !(c.codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)
                       ? frameSize
                       : count;
        // The fields are set again in each round because av_frame_unref resets them. The buffer is
        // new each time too, since the encoder may still hold a reference to the previous one.
        frame->nb_samples = size;
        frame->format = c.sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &c.ch_layout);
        frame->sample_rate = c.sample_rate;
        if (av_frame_get_buffer(frame.get(), 0) < 0) return fail(error, "out of memory");
        // Silence goes in first: the conversion overwrites only `count` frames, and the rest of a
        // padded frame stays silent.
        av_samples_set_silence(frame->extended_data, 0, size, channels, c.sample_fmt);
        const std::uint8_t* source =
            reinterpret_cast<const std::uint8_t*>(samples.data() + at * channels);
        swr_convert(convert.get(), frame->extended_data, size, &source, count);
        frame->pts = track.nextPts;
        track.nextPts += size;
        bool written = writePackets(output, track, frame.get(), error);
        av_frame_unref(frame.get());
        if (!written) return false;
    }
    return true;
}

// Creates the file and writes the header. Every stream must have been added by then, and packets
// may be written only afterwards.
bool openFile(AVFormatContext& output, const std::filesystem::path& file, std::string& error) {
    if (!(output.oformat->flags & AVFMT_NOFILE)) {
        int result = avio_open(&output.pb, file.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) return fail(error, "cannot create " + file.string(), result);
    }
    int result = avformat_write_header(&output, nullptr);
    return result >= 0 || fail(error, "cannot write the header", result);
}

// Each picture must have the width and height of the first, from which the encoder was configured:
// c.height rows of c.width pixels are read from it.
bool encodePictures(AVFormatContext& output, Track& track, const std::vector<RgbImage>& pictures,
                    std::string& error) {
    AVCodecContext& c = *track.encoder;
    // The size stays the same, so only the pixel format changes. The source has four bytes per
    // pixel, blue first, with the fourth ignored.
    SwsHandle scaler(sws_getContext(c.width, c.height, AV_PIX_FMT_BGR0, c.width, c.height,
                                    c.pix_fmt, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) return fail(error, "cannot convert the pictures");
    FrameHandle frame(av_frame_alloc());
    for (const RgbImage& picture : pictures) {
        frame->format = c.pix_fmt;
        frame->width = c.width;
        frame->height = c.height;
        if (av_frame_get_buffer(frame.get(), 0) < 0) return fail(error, "out of memory");
        const std::uint8_t* source[4] = {
            reinterpret_cast<const std::uint8_t*>(picture.pixels.data()), nullptr, nullptr,
            nullptr};
        int strides[4] = {picture.width * 4, 0, 0, 0};
        sws_scale(scaler.get(), source, strides, 0, c.height, frame->data, frame->linesize);
        // The time base is one picture long: at 25 pictures per second, number 50 is shown at 2
        // seconds.
        frame->pts = track.nextPts++;
        bool written = writePackets(output, track, frame.get(), error);
        av_frame_unref(frame.get());
        if (!written) return false;
    }
    return true;
}

}  // namespace

// The chain stops at the first step that fails, with that step's reason in `error`; a file already
// created is left as it is. The null frame before the trailer brings out the encoder's last
// packets.
bool writeSoundFile(const std::filesystem::path& file, const std::string& encoder,
                    std::span<const std::int16_t> samples, int channels, int rate,
                    std::string& error) {
    OutputHandle output = openOutput(file, error);
    Track sound;
    if (!output || !setUpSound(*output, sound, encoder, channels, rate, error) ||
        !openFile(*output, file, error) || !encodeSound(*output, sound, samples, channels, error) ||
        !writePackets(*output, sound, nullptr, error)) {
        return false;
    }
    int result = av_write_trailer(output.get());
    return result >= 0 || fail(error, "cannot finish " + file.string(), result);
}

// Writes the pictures and, when `sound` is not empty, a second stream of 44100 Hz stereo PCM. Both
// streams are set up before openFile writes the header.
bool writeMovieFile(const std::filesystem::path& file, const std::string& encoder,
                    const std::vector<RgbImage>& pictures, int framesPerSecond,
                    std::span<const std::int16_t> sound, std::string& error) {
    // Checked first because the encoder takes its size from pictures.front().
    if (pictures.empty()) return fail(error, "a movie needs pictures");
    OutputHandle output = openOutput(file, error);
    if (!output) return false;
    Track video;
    bool ready = startEncoder(
        *output, video, encoder,
        [&](AVCodecContext& c, const AVCodec& codec) {
            c.width = pictures.front().width;
            c.height = pictures.front().height;
            c.pix_fmt = codec.pix_fmts ? codec.pix_fmts[0] : AV_PIX_FMT_BGR24;  // raw pictures
            c.time_base = AVRational{1, framesPerSecond};
            c.framerate = AVRational{framesPerSecond, 1};
            // Asks for a key frame at least once per second of film.
            c.gop_size = framesPerSecond;
        },
        error);
    Track audio;
    if (!ready || (!sound.empty() && !setUpSound(*output, audio, "pcm_s16le", 2, 44100, error)) ||
        !openFile(*output, file, error) || !encodePictures(*output, video, pictures, error) ||
        !writePackets(*output, video, nullptr, error) ||
        (!sound.empty() && (!encodeSound(*output, audio, sound, 2, error) ||
                            !writePackets(*output, audio, nullptr, error)))) {
        return false;
    }
    // Writes out packets the muxer still queues and completes the container, so it comes after
    // both encoders are drained.
    int result = av_write_trailer(output.get());
    return result >= 0 || fail(error, "cannot finish " + file.string(), result);
}

}  // namespace korvex::platform
