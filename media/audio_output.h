#pragma once
// Where the mix goes: to the sound card, whose thread pulls it, or, without
// one (headless, or no device could be opened), nowhere, with the game clock
// pulling it instead: then sample k of the mix belongs to game time
// k / 44100 s, whatever the real time. Either way every frame of the mix can
// also go into the audio dump, which starts at game time 0. With neither a
// device nor a dump nobody hears the mix: it only moves on (plays end and
// notify as they would), without making the sound.
//
// With a dump and a sound card both, the dump follows the game clock as it
// does headless: the clock paces the mix on the main thread and the card
// plays what it made from a queue, a little later (some 50 ms more than the
// card's own delay). What the card did not get in time (the main thread was
// held up, by a message box say) is silence on the card but complete in the
// dump; while the clock stands still (a menu is open) the card is silent.
//
// Main thread: every change to the mixer is made through changeAt(), which
// first brings a clock-paced mix up to the change's game time (so that a play
// starts exactly when it was asked for) and keeps the device's thread off the
// mixer while the change is made.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "media/frame_queue.h"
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
    // Called before start().
    bool dumpTo(const std::filesystem::path& file, std::string& error);

    // The first sound: the device is opened. Without it the clock paces the
    // mix (that is also how it was paced until now).
    void start(std::int32_t now);
    bool started() const { return started_; }
    // The device's thread pulls the mix (a device is open and no dump is made).
    bool devicePulls() const { return deviceOpen_ && !feedsDevice_; }
    // Headless: there is no device at all, and game time is virtual.
    bool headless() const { return device_ == nullptr; }

    // Brings a clock-paced mix up to game time `now` (nothing when the device
    // pulls). Game time only moves forward.
    void advanceTo(std::int32_t now);

    // Where the clock paces the mix: the game time at which it will have
    // made `frames` more frames than it has (nothing when the device pulls).
    std::optional<std::int32_t> timeAfterFrames(std::int64_t frames) const;
    // The game time by which the mix must be brought on again for the card
    // to go on hearing it, from `now`; nothing when the card waits for none.
    std::optional<std::int32_t> nextFeed(std::int32_t now) const;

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
    // Clock-paced frames for the card (null: silence).
    void feed(const float* frames, std::size_t count);
    // The card's thread, when the clock paces the mix: the queued frames.
    void playQueued(float* out, std::size_t frames);

    Mixer& mixer_;
    platform::AudioDevice* device_;
    WaveDump dump_;
    bool started_ = false;
    bool deviceOpen_ = false;
    bool feedsDevice_ = false;  // the card plays the clock-paced mix from queue_
    bool finished_ = false;
    std::int32_t lastNow_ = 0;     // the game time the mix was last brought to
    std::int64_t elapsed_ms_ = 0;  // game time since 0, without wrapping
    std::int64_t renderedFrames_ = 0;
    std::vector<float> block_;
    // Under the device's lock.
    FrameQueue queue_;
    bool priming_ = true;  // the card waits until the queue holds its cushion
};

}  // namespace korvex
