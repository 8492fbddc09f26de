/*
 * Converts float stereo frames to 16-bit samples and streams them to a file behind a 44-byte
 * header that is rewritten in place. write() and writeSilence() cut their input into chunks for
 * append(), which counts the bytes in dataBytes_; updateHeader() then derives both header lengths
 * from that count. Without an open file the writing calls do nothing.
 */
#include "media/wave_dump.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace korvex {
namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kHeaderBytes = 44;
// The 32-bit lengths of the header leave room for this much sample data.
constexpr std::uint32_t kDataLimit = 0xFFFFFFFFu - kHeaderBytes;
constexpr std::size_t kChunkFrames = 1024;

void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

std::array<std::uint8_t, kHeaderBytes> header(std::uint32_t dataBytes) {
    std::array<std::uint8_t, kHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF length leaves out its own first 8 bytes: one second of sound, 176400 data bytes,
    // gives 176436 here.
    put32(&h[4], dataBytes + kHeaderBytes - 8);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], 1);  // PCM
    put16(&h[22], 2);
    put32(&h[24], kRate);
    put32(&h[28], kRate * 4);
    put16(&h[32], 4);
    put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}

}  // namespace

// Scaling by 32767 keeps both ends symmetrical: 1.0 becomes 32767 and -1.0 becomes -32767, so
// -32768 never occurs.
std::int16_t toSample16(float value) {
    float held = std::clamp(value, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lrint(held * 32767.0f));
}

bool WaveDump::open(const std::filesystem::path& file, std::string& error) {
    close();
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    // The count is reset here and not in close(), so framesWritten() still answers after the file
    // is closed.
    dataBytes_ = 0;
    updateHeader();
    return true;
}

// Needs an open file; write() and writeSilence() check that first.
void WaveDump::append(const std::int16_t* samples, std::size_t frames) {
    // The room left is rounded down to whole 4-byte frames, so a full file never ends inside a
    // frame; what does not fit is dropped.
    std::size_t bytes = std::min<std::size_t>(frames * 4, (kDataLimit - dataBytes_) & ~3u);
    if (bytes == 0) return;
    std::uint8_t out[4096];
    for (std::size_t done = 0; done < bytes; done += sizeof out) {
        std::size_t n = std::min(sizeof out, bytes - done);
        for (std::size_t i = 0; i < n / 2; ++i)
            put16(out + 2 * i, static_cast<std::uint16_t>(samples[done / 2 + i]));
        std::fwrite(out, 1, n, file_);
    }
    dataBytes_ += static_cast<std::uint32_t>(bytes);
}

void WaveDump::write(const float* frames, std::size_t count) {
    if (!file_) return;
    std::int16_t chunk[2 * kChunkFrames];
    for (std::size_t done = 0; done < count;) {
        std::size_t n = std::min(count - done, kChunkFrames);
        for (std::size_t i = 0; i < 2 * n; ++i)
            chunk[i] = toSample16(frames[2 * done + i]);
        append(chunk, n);
        done += n;
    }
    updateHeader();
}

void WaveDump::writeSilence(std::size_t count) {
    if (!file_) return;
    static const std::int16_t zeros[2 * kChunkFrames] = {};
    for (std::size_t done = 0; done < count;) {
        std::size_t n = std::min(count - done, kChunkFrames);
        append(zeros, n);
        done += n;
    }
    updateHeader();
}

void WaveDump::updateHeader() {
    auto h = header(dataBytes_);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h.data(), 1, h.size(), file_);
    // Back to the end, or the next append would overwrite the samples after the header.
    std::fseek(file_, 0, SEEK_END);
    std::fflush(file_);
}

void WaveDump::close() {
    if (!file_) return;
    updateHeader();
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace korvex
