// Compressed WAVE data to PCM, as the system's codec manager converted it:
// the decoder is the one FFmpeg's WAVE reader would pick for the format tag,
// set up from the file's format block, and fed the data block in packets.
#include <algorithm>
#include <cstring>

#include "platform/audio_decoding.h"
#include "platform/av/ffmpeg_handles.h"

namespace korvex::platform {
namespace {

using namespace av;

// Data without a parser goes in packets of whole blocks of about this size.
constexpr std::size_t kPacketBytes = 4096;

// The tags of PCM and floating point name one decoder per sample size.
AVCodecID decoderFor(const WaveFormat& format) {
    // av_codec_get_id walks a list of tables, which the null pointer ends.
    const AVCodecTag* const tags[] = {avformat_get_riff_audio_tags(), nullptr};
    AVCodecID id = av_codec_get_id(tags, format.formatTag);
    // The tag alone gives the 16-bit decoder, so bitsPerSample picks the real one: 24 leads to
    // PCM_S24LE. A size without a case, such as 12, gives AV_CODEC_ID_NONE, which
    // openWaveDecoder() reports as a missing decoder.
    if (id == AV_CODEC_ID_PCM_S16LE) {
        switch (format.bitsPerSample) {
            case 8: return AV_CODEC_ID_PCM_U8;
            case 16: return AV_CODEC_ID_PCM_S16LE;
            case 24: return AV_CODEC_ID_PCM_S24LE;
            case 32: return AV_CODEC_ID_PCM_S32LE;
            default: return AV_CODEC_ID_NONE;
        }
    }
    if (id == AV_CODEC_ID_PCM_F32LE) {
        switch (format.bitsPerSample) {
            case 32: return AV_CODEC_ID_PCM_F32LE;
            case 64: return AV_CODEC_ID_PCM_F64LE;
            default: return AV_CODEC_ID_NONE;
        }
    }
    return id;
}

CodecHandle openWaveDecoder(const WaveFormat& format, std::string& error) {
    AVCodecID id = decoderFor(format);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!codec) {
        char text[64];
        std::snprintf(text, sizeof text, "no decoder for WAVE format 0x%04x", format.formatTag);
        error = text;
        return nullptr;
    }
    CodecHandle context(avcodec_alloc_context3(codec));
    if (!context) {
        error = "out of memory";
        return nullptr;
    }
    // No demuxer fills in these parameters, so they are copied from the format block, and before
    // avcodec_open2, since decoders read them while opening.
    context->sample_rate = static_cast<int>(format.samplesPerSec);
    av_channel_layout_default(&context->ch_layout, format.channels);
    context->block_align = format.blockAlign;
    // Bytes to bits; the cast comes before the product, so a large byte rate does not overflow 32
    // bits.
    context->bit_rate = static_cast<std::int64_t>(format.avgBytesPerSec) * 8;
    context->bits_per_coded_sample = format.bitsPerSample;
    context->thread_count = 1;
    if (!format.extra.empty()) {
        // Decoders may read past the end of the extradata, hence the zeroed padding, which
        // extradata_size leaves out. FFmpeg frees this buffer along with the context, so it has to
        // come from FFmpeg's own allocator.
        context->extradata = static_cast<std::uint8_t*>(
            av_mallocz(format.extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!context->extradata) {
            error = "out of memory";
            return nullptr;
        }
        std::memcpy(context->extradata, format.extra.data(), format.extra.size());
        context->extradata_size = static_cast<int>(format.extra.size());
    }
    int result = avcodec_open2(context.get(), codec, nullptr);
    if (result < 0) {
        error = "the decoder does not accept the format: " + errorText(result);
        return nullptr;
    }
    return context;
}

// Receives every frame the decoder has ready and converts it.
class Conversion {
public:
    Conversion(AVCodecContext& decoder, std::size_t maxFrames)
        : decoder_(decoder), maxFrames_(maxFrames), frame_(av_frame_alloc()) {}

    // Sends one packet and at once takes out every frame it yields, so the decoder has room for
    // the next. A null packet starts the drain.
    bool send(const AVPacket* packet, std::string& error) {
        int result = avcodec_send_packet(&decoder_, packet);
        // A damaged packet is skipped, as a player would skip it.
        if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF &&
            result != AVERROR_INVALIDDATA) {
            error = errorText(result);
            return false;
        }
        return receive(error);
    }

    // To be called once, after the last packet. The decoder is drained before the resampler,
    // because the last frames still have to pass through it. If no frame ever came, the resampler
    // was not set up and samples_ is empty, which counts as a failure.
    bool finish(DecodedSound& sound, std::string& error) {
        if (!send(nullptr, error)) return false;
        if (resampler_.ready()) resampler_.flush(samples_);
        if (samples_.empty()) {
            error = "the data does not decode";
            return false;
        }
        sound.channels = resampler_.outChannels();
        sound.samples = std::move(samples_);
        return true;
    }

private:
    bool receive(std::string& error) {
        while (true) {
            int result = avcodec_receive_frame(&decoder_, frame_.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
            if (result < 0) return true;  // the next packet may decode again
            Layout layout{frame_->ch_layout.nb_channels, frame_->format, frame_->sample_rate};
            // The first frame fixes the layout: the resampler is set up from what the decoder
            // delivers, not from what the format block claims, and the channel count stays as it
            // is.
            if (!resampler_.ready()) {
                if (!resampler_.setUp(frame_->ch_layout,
                                      static_cast<AVSampleFormat>(frame_->format),
                                      frame_->sample_rate, frame_->ch_layout.nb_channels, error)) {
                    return false;
                }
                layout_ = layout;
            }
            // The converter reads the planes of the first frame's layout: a
            // frame of another (damaged data switching channels or rate) is
            // skipped.
            if (layout != layout_) continue;
            // extended_data holds all planes even when planar sound has more channels than the
            // data array has room for.
            if (!resampler_.convert(frame_->extended_data, frame_->nb_samples, samples_)) {
                error = "the sound does not convert";
                return false;
            }
            // samples_ counts the samples of all channels, so 88200 of them in stereo are 44100
            // frames. Checking after each frame stops an overlong sound early instead of after all
            // its data is decoded.
            if (samples_.size() / resampler_.outChannels() > maxFrames_) {
                error = "the sound is too long";
                return false;
            }
        }
    }

    // What the resampler was set up for.
    struct Layout {
        // Only the number of channels is compared, so two speaker arrangements with equally many
        // channels count as the same layout.
        int channels = 0, format = 0, rate = 0;
        bool operator==(const Layout&) const = default;
    };

    // Borrowed: the decoder must outlive the Conversion.
    AVCodecContext& decoder_;
    std::size_t maxFrames_;
    Layout layout_;
    FrameHandle frame_;
    Resampler resampler_;
    std::vector<std::int16_t> samples_;
};

// Each turn hands the parser what is left, moves on by the bytes it used and sends a packet if one
// came out. Once left is 0, the calls with no input make the parser give up what it still holds.
// If the parser fails, the loop ends but the packets already sent still count.
bool feedParsed(AVCodecContext& decoder, AVCodecParserContext& parser,
                std::span<const std::uint8_t> data, Conversion& conversion, std::string& error) {
    PacketHandle packet(av_packet_alloc());
    // The parser reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past its input.
    std::vector<std::uint8_t> padded(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::copy(data.begin(), data.end(), padded.begin());
    const std::uint8_t* at = padded.data();
    int left = static_cast<int>(data.size());
    while (true) {
        std::uint8_t* out = nullptr;
        int outSize = 0;
        int used = av_parser_parse2(&parser, &decoder, &out, &outSize, at, left, AV_NOPTS_VALUE,
                                    AV_NOPTS_VALUE, 0);
        if (used < 0) break;
        at += used;
        left -= used;
        if (outSize > 0) {
            // The packet only points at the parser's output and owns nothing, so it needs no
            // unref. That output is good until the next parse call, and send() is done with it by
            // then.
            packet->data = out;
            packet->size = outSize;
            if (!conversion.send(packet.get(), error)) return false;
        }
        if (left == 0 && outSize == 0) break;  // the parser is drained
        // No bytes used and no packet made: another turn would repeat this one, so the loop ends
        // here.
        if (used == 0 && outSize == 0 && left > 0) break;
    }
    return true;
}

bool feedBlocks(AVCodecContext& decoder, std::span<const std::uint8_t> data, Conversion& conversion,
                std::string& error) {
    std::size_t block = decoder.block_align > 0 ? static_cast<std::size_t>(decoder.block_align) : 1;
    // A packet never splits a block, except for a short rest at the end. Blocks of 1024 go four at
    // a time and blocks of 3000 singly; one of 8192 still goes whole, as at least one block is
    // taken.
    std::size_t step = block * std::max<std::size_t>(1, kPacketBytes / block);
    PacketHandle packet(av_packet_alloc());
    for (std::size_t at = 0; at < data.size(); at += step) {
        // The last packet takes the rest: 10000 bytes in steps of 4096 end with a packet of 1808.
        std::size_t size = std::min(step, data.size() - at);
        if (av_new_packet(packet.get(), static_cast<int>(size)) < 0) {
            error = "out of memory";
            return false;
        }
        std::memcpy(packet->data, data.data() + at, size);
        bool sent = conversion.send(packet.get(), error);
        // Released before the result is looked at, so the failing path frees the data too.
        av_packet_unref(packet.get());
        if (!sent) return false;
    }
    return true;
}

}  // namespace

std::optional<DecodedSound> decodeCompressedWave(const WaveFormat& format,
                                                 std::span<const std::uint8_t> data,
                                                 std::size_t maxFrames, std::string& error) {
    quietLogging();
    // The limits of INT32_MAX matter further down, where the rate and the data size are cast to
    // int.
    if (format.channels == 0 || format.samplesPerSec == 0 || format.samplesPerSec > INT32_MAX ||
        data.size() > INT32_MAX) {
        error = "the format block is not usable";
        return std::nullopt;
    }
    CodecHandle decoder = openWaveDecoder(format, error);
    if (!decoder) return std::nullopt;
    Conversion conversion(*decoder, maxFrames);
    // Formats with frames of their own (MPEG audio, GSM) are cut by their
    // parser; the others come in whole blocks of the block align.
    ParserHandle parser(av_parser_init(decoder->codec_id));
    bool fed = parser ? feedParsed(*decoder, *parser, data, conversion, error)
                      : feedBlocks(*decoder, data, conversion, error);
    DecodedSound sound;
    // finish() runs only when feeding succeeded, so an error from feeding is not overwritten.
    if (!fed || !conversion.finish(sound, error)) return std::nullopt;
    return sound;
}

DecodedSound resampleToOutputRate(std::span<const std::int16_t> samples, int channels, int rate) {
    DecodedSound sound;
    sound.channels = channels;
    // Sound already at the output rate is copied unchanged, and empty input needs no resampler.
    if (rate == 44100 || samples.empty()) {
        sound.samples.assign(samples.begin(), samples.end());
        return sound;
    }
    quietLogging();
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    av::Resampler resampler;
    std::string error;
    // The error text stays in here: when the setup fails, the caller gets a sound with its channel
    // count but no samples.
    if (resampler.setUp(layout, AV_SAMPLE_FMT_S16, rate, channels, error)) {
        const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(samples.data());
        // The count is per channel: 2000 stereo samples are 1000 frames. flush() then adds the
        // tail that the resampler holds back, without which the end of the sound would be missing.
        resampler.convert(&data, static_cast<int>(samples.size() / channels), sound.samples);
        resampler.flush(sound.samples);
    }
    av_channel_layout_uninit(&layout);
    return sound;
}

}  // namespace korvex::platform
