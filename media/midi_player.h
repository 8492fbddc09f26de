#pragma once
// MIDI music: the sequencer device of one requested song, the MIDI switch
// that keeps a request for later, and the end-of-play handling that repeats
// a looping song.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "media/mixer.h"

namespace korvex {

struct Media;
class MidiSequencer;

struct MidiState {
    std::int32_t midiDevice = 0;         // the open sequencer, 0 when none
    std::filesystem::path midiPath;      // full path of the last requested file
    std::string midiGamePath;            // the same as the game named it (messages)
    std::int32_t midiLoop = 0;           // the loop argument of the last request; 1 repeats
    std::int32_t midiRequest = 0;        // 0 no music requested, else loop + 1
    Mixer::Id stream = 0;                // the open sequencer's stream
    MidiSequencer* sequencer = nullptr;  // that stream, owned by the mixer
    // Where a repeat of the open song starts; nothing when it cannot.
    std::optional<std::int64_t> loopStart_us;
};

// midiplay (0x500): stops the current music and plays "midi\NAME.mid".
void requestMidi(Media& media, std::string_view name, std::int32_t loop);
// midistop (0x501): stops the music; no music is requested any more.
void cancelMidi(Media& media);
// midiswitch (0x507): 0 off (stopping the music), 1 on (resuming the
// requested music), other values only ask; the switch afterwards.
std::int32_t switchMidi(Media& media, std::int32_t value);

// For the main window and the settings: close the sequencer; play the
// requested music again from its start.
void stopMidi(Media& media);
void resumeMidi(Media& media);

// The sequencer's end-of-play notification.
void midiPlayEnded(Media& media, std::int32_t device, bool success);

}  // namespace korvex
