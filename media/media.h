#pragma once
// The sound and media subsystem's context: WAVE slots and the direct
// channel, MIDI, CD audio, the mixer lines and movies, over our own mixer
// and the audio output. The Runtime owns one; the builtins 0x500-0x50d are
// bound to it, the main window's message handling calls its hooks, and the
// message pump delivers its end-of-play notifications.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "media/audio_output.h"
#include "media/cd_player.h"
#include "media/midi_player.h"
#include "media/mixer.h"
#include "media/movie_player.h"
#include "media/sound_settings.h"
#include "media/wave_player.h"
#include "platform/synthesizer.h"

namespace korvex {

struct Display;
struct Engine;
class BuiltinTable;
namespace platform {
class AudioDevice;
class MovieWindow;
}  // namespace platform

struct Media {
    Media(Engine& engine, SoundSettings& settings, Display& display, platform::AudioDevice* device,
          platform::MovieWindow& movieWindow);
    ~Media();  // the output stops before anything it plays is released
    Media(const Media&) = delete;
    Media& operator=(const Media&) = delete;

    Engine& engine;
    SoundSettings& settings;
    Display& display;
    platform::MovieWindow& movieWindow;
    // The game clock's latest reading, taken without reading the clock again
    // (a virtual clock would move on). Set by the Runtime; the mix is paced by it.
    std::function<std::int32_t()> latestTime = [] { return 0; };

    // Made at the first MIDI play; it outlives the mixer's streams.
    std::unique_ptr<platform::Synthesizer> synth;
    Mixer mixer;
    AudioOutput output;
    WaveState wave;
    MidiState midi;
    CdState cd;
    MovieState movie;
    std::int32_t lastDeviceId = 0;   // of the sequencer and CD devices opened so far
    std::set<std::string> reported;  // problems already shown, once each
    bool soundFontTold = false;      // the SoundFont's failure was shown
};

void registerMediaBuiltins(BuiltinTable& table, Media& media);

// From the message pump: brings a clock-paced mix up to the latest game
// time and delivers the end-of-play notifications of MIDI and CD audio.
void pumpMedia(Media& media);

// The first game time from `now` on at which the message pump has media work
// to do: the end of a MIDI song or a CD track, to be notified (and looped)
// on time, or the card's next feed of a clock-paced mix. Nothing when the
// sound card's thread pulls the mix (it wakes the main loop itself) or when
// nothing waits.
std::optional<std::int32_t> nextMediaEvent(Media& media, std::int32_t now);

// The main window is destroyed: MIDI and CD audio stop, a movie closes.
void mediaWindowDestroyed(Media& media);
// The main window became the active window or stopped being it: the
// DirectSound buffers are heard only while it is (their focus is the
// window's), MIDI, CD audio, movies and the single-voice player go on.
void mediaWindowActivated(Media& media, bool active);

// The run ends: everything stops, the output closes, the dump is completed
// up to game time `now`.
void finishMedia(Media& media, std::int32_t now);

// --- Shared by the WAVE, MIDI, CD and movie code ---

// The output starts with the first sound of any kind.
void startOutput(Media& media);
// A change to the mixer at the latest game time (see AudioOutput::changeAt).
[[nodiscard]] AudioOutput::Hold changeMixer(Media& media);
// A warning box shown once per run for the same caption and text.
void reportOnce(Media& media, const std::string& caption, const std::string& text);

}  // namespace korvex
