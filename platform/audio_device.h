#pragma once
// The sound card: one output of 44100 Hz stereo frames of 32-bit floats
// (left, right), pulled block by block on the device's own thread.
//
// Ownership: the Platform owns the device for the whole run (the headless
// platform has none). open(), lock(), unlock() and close() are called on the
// main thread only (wakeMainThread() from the pull function); the pull
// function runs on the device's thread, never
// while the main thread holds the lock, and never after close() returned.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace korvex::platform {

constexpr int kOutputRate = 44100;  // frames per second of every sound the engine makes
constexpr int kOutputChannels = 2;

class AudioDevice {
public:
    // Fills `frames` frames (2 x frames floats) of what is to be heard next.
    using Pull = std::function<void(float* out, std::size_t frames)>;

    virtual ~AudioDevice() = default;
    // Opens the default output and starts pulling; false, with the reason in
    // `error`, when no output can be opened. Called at most once.
    virtual bool open(Pull pull, std::string& error) = 0;
    // Between lock() and unlock() the pull function does not run, so the
    // main thread may change what it reads.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Stops pulling and closes the output; nothing when it is not open.
    virtual void close() = 0;
    // Called from the pull function: a wait for window events on the main
    // thread returns, so that what the pull found (a play that ended) is
    // handled at once.
    virtual void wakeMainThread() = 0;
};

// The default output through SDL2's audio subsystem. Defined in the
// korvex_platform_real library.
std::unique_ptr<AudioDevice> makeSdlAudioDevice();

}  // namespace korvex::platform
