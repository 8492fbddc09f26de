#pragma once
// The audio dump: what the mix sounds, written as a WAVE file of 44100 Hz
// stereo 16-bit PCM. The header's lengths are brought up to date after every
// write and the file flushed, so it is a complete WAVE file whenever and
// however the process ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace korvex {

class WaveDump {
public:
    WaveDump() = default;
    ~WaveDump() { close(); }
    WaveDump(const WaveDump&) = delete;
    WaveDump& operator=(const WaveDump&) = delete;

    // Creates the file (replacing one); false, with a reason, when it cannot.
    bool open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // Appends stereo frames, each sample held to [-1, 1] and rounded to 16 bits.
    void write(const float* frames, std::size_t count);
    void writeSilence(std::size_t count);
    // Completes the header and closes the file.
    void close();

    std::uint64_t framesWritten() const { return dataBytes_ / 4; }

private:
    void append(const std::int16_t* samples, std::size_t frames);
    void updateHeader();

    std::FILE* file_ = nullptr;
    std::uint32_t dataBytes_ = 0;
};

// The 16-bit sample a mix sample becomes.
std::int16_t toSample16(float value);

}  // namespace korvex
