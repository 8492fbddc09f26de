#pragma once
// A General MIDI synthesiser over FluidSynth and a SoundFont, rendering
// 44100 Hz stereo. The SoundFont is loaded once, on a thread of its own, so
// that making the synthesiser never waits for it.
//
// Defined in the media module (platform/media_module.h). After construction every member
// may be called from the main thread and the audio device's thread alike.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace korvex::platform {

class Synthesizer {
public:
    virtual ~Synthesizer() = default;
    // True once the SoundFont is loaded. Before, and when loading failed,
    // messages are dropped and render() gives silence.
    virtual bool ready() = 0;
    // Waits (in real time) until loading has ended, well or not.
    virtual void waitUntilLoaded() = 0;
    // Why loading failed; empty while loading and after success.
    virtual std::string loadError() = 0;
    // One MIDI message: a channel message (status byte first) or a system
    // exclusive message (F0 ... F7).
    virtual void send(std::span<const std::uint8_t> message) = 0;
    // Every note stops at once and every channel returns to its defaults.
    virtual void reset() = 0;
    // Writes `frames` stereo frames (2 x frames floats).
    virtual void render(float* out, std::size_t frames) = 0;
    // Notes still sounding, also those fading after their note-off.
    virtual int activeVoices() = 0;
};

// Starts loading `soundFont` and returns at once.
std::unique_ptr<Synthesizer> makeSynthesizer(const std::filesystem::path& soundFont);

// The SoundFont to use: $KORVEX_SOUNDFONT when set, else the first of
// TimGM6mb, FluidR3_GM and default-GM in /usr/share/sounds/sf2 that exists
// (TimGM6mb when none does, so the failure names it).
std::filesystem::path chooseSoundFont();

}  // namespace korvex::platform
