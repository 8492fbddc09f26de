#pragma once
// Where the mix goes: to the sound card, whose thread pulls it, or, without
// one (headless, or no device could be opened), nowhere, with the game clock
// pulling it instead: then sample k of the mix belongs to game time
// k / 44100 s, whatever the real time. Either way every frame of the mix can
// also go into the audio dump, which starts at game time 0. With neither a
// device nor a dump nobody hears the mix: it only moves on (plays end and
// notify as they would), without making the sound.
//
// Main thread: every change to the mixer is made through changeAt(), which
// first brings a clock-paced mix up to the change's game time (so that a play
// starts exactly when it was asked for) and keeps the device's thread off the
// mixer while the change is made.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "media/mixer.h"
#include "media/wave_dump.h"

namespace korvex {

namespace platform {
class AudioDevice;
}

class AudioOutput {
public:
    // `device` may be null (headless).
    AudioOutput(Mixer& mixer, platform::AudioDevice* device);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Writes the mix into `file` from game time 0; false, with a reason.
    bool dumpTo(const std::filesystem::path& file, std::string& error);

    // The first sound: the device is opened. Without it the clock paces the
    // mix (that is also how it was paced until now).
    void start(std::int32_t now);
    bool started() const { return started_; }
    bool devicePulls() const { return deviceOpen_; }
    // Headless: there is no device at all, and game time is virtual.
    bool headless() const { return device_ == nullptr; }

    // Brings a clock-paced mix up to game time `now` (nothing when the device
    // pulls). Game time only moves forward.
    void advanceTo(std::int32_t now);

    // Holds the device's thread off the mixer while it exists.
    class Hold {
    public:
        explicit Hold(platform::AudioDevice* device);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        platform::AudioDevice* device_;
    };
    [[nodiscard]] Hold changeAt(std::int32_t now);

    // The run ends: the mix is brought up to `now`, the device is closed and
    // the dump completed.
    void finish(std::int32_t now);

private:
    // The next frames of the mix, into the dump too; true when a stream ended.
    bool pull(float* out, std::size_t frames);

    Mixer& mixer_;
    platform::AudioDevice* device_;
    WaveDump dump_;
    bool started_ = false;
    bool deviceOpen_ = false;
    bool finished_ = false;
    std::int32_t lastNow_ = 0;     // the game time the mix was last brought to
    std::int64_t elapsed_ms_ = 0;  // game time since 0, without wrapping
    std::int64_t renderedFrames_ = 0;
    std::vector<float> block_;
};

}  // namespace korvex
