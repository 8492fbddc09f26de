/*
 * Builds WAVE files in memory: a sine tone becomes 16-bit samples, the samples become PCM bytes of
 * the chosen depth, and a format block and RIFF chunks go around them. Compressed data can be
 * wrapped the same way, since the file encoder takes the bytes as they are and trusts the format
 * to describe them. Numbers are written low byte first.
 */
#include "tools/media/wave_writer.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

namespace korvex::tools {
namespace {

// Keeps the low 16 bits only, which lets put32 pass its upper half after a shift.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void tag(std::vector<std::uint8_t>& out, const char* name) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(name[i]));
}

}  // namespace

std::vector<std::uint8_t> encodeWaveFile(const platform::WaveFormat& f,
                                         std::span<const std::uint8_t> data) {
    bool pcm = f.formatTag == 1;
    // PCM has the bare 16 bytes and any extra bytes are ignored; other tags add a 2-byte count and
    // the extra bytes, so 2 extra bytes give 20.
    std::uint32_t fmtSize = pcm ? 16 : 18 + static_cast<std::uint32_t>(f.extra.size());
    std::vector<std::uint8_t> out;
    tag(out, "RIFF");
    // The total leaves out the tag and this field: 400 bytes of PCM data give 436 in a file of
    // 444.
    put32(out, 4 + 8 + fmtSize + (fmtSize & 1) + 8 + static_cast<std::uint32_t>(data.size()));
    tag(out, "WAVE");
    tag(out, "fmt ");
    put32(out, fmtSize);
    put16(out, f.formatTag);
    put16(out, f.channels);
    put32(out, f.samplesPerSec);
    put32(out, f.avgBytesPerSec);
    put16(out, f.blockAlign);
    put16(out, f.bitsPerSample);
    if (!pcm) {
        put16(out, static_cast<std::uint32_t>(f.extra.size()));
        out.insert(out.end(), f.extra.begin(), f.extra.end());
        // The padding byte counts in the RIFF size but not in the chunk's own size.
        if (fmtSize & 1) out.push_back(0);
    }
    tag(out, "data");
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

platform::WaveFormat pcmFormat(int rate, int channels, int bits) {
    platform::WaveFormat f;
    f.formatTag = 1;
    f.channels = static_cast<std::uint16_t>(channels);
    f.samplesPerSec = static_cast<std::uint32_t>(rate);
    // One frame across all channels: 16-bit stereo gives 4 bytes, so a rate of 11025 means 44100
    // bytes a second.
    f.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    f.bitsPerSample = static_cast<std::uint16_t>(bits);
    return f;
}

platform::WaveFormat extensibleFormat(const platform::WaveFormat& plain) {
    platform::WaveFormat f = plain;
    f.formatTag = 0xFFFE;
    f.extra.clear();
    // The order is fixed: 2 bytes of valid bits, 4 of channel mask (two channels give 3), then the
    // 16-byte GUID, whose first 4 bytes carry the plain tag.
    put16(f.extra, plain.bitsPerSample);
    put32(f.extra, (1u << plain.channels) - 1);
    put32(f.extra, plain.formatTag);
    const std::uint8_t ending[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                     0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    f.extra.insert(f.extra.end(), std::begin(ending), std::end(ending));
    f.extra.insert(f.extra.end(), plain.extra.begin(), plain.extra.end());
    return f;
}

// The amplitude is a fraction of full scale and must stay within 1, or the rounded value no longer
// fits 16 bits.
std::vector<std::int16_t> sineTone(double frequency, int rate, int channels, std::size_t frames,
                                   double amplitude) {
    std::vector<std::int16_t> out;
    out.reserve(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate);
        auto s = static_cast<std::int16_t>(std::lrint(v * 32767));
        for (int c = 0; c < channels; ++c)
            out.push_back(s);
    }
    return out;
}

std::vector<std::uint8_t> pcmBytes(std::span<const std::int16_t> samples, int bits) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        if (bits == 8) {
            // Keeps the high byte and moves silence to 128: -32768 becomes 0, 0 becomes 128 and
            // 32767 becomes 255.
            out.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
        } else {
            put16(out, static_cast<std::uint16_t>(s));
        }
    }
    return out;
}

std::vector<std::uint8_t> toneWave(double frequency, int rate, int channels, int bits,
                                   std::size_t frames, double amplitude) {
    std::vector<std::int16_t> samples = sineTone(frequency, rate, channels, frames, amplitude);
    return encodeWaveFile(pcmFormat(rate, channels, bits), pcmBytes(samples, bits));
}

}  // namespace korvex::tools
