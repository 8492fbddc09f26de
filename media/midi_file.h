#pragma once
// Standard MIDI files (formats 0, 1 and 2, also wrapped in a RIFF "RMID"
// file) read into one list of timed events: every track merged, delta times
// turned into microseconds through the tempo map (or the SMPTE division);
// the sequences of a format 2 file play together, as format 1 tracks do.
// The loader is our own so that a file is accepted or refused at once and
// every event lands on an exact sample of the mix.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvex {

struct MidiEvent {
    std::int64_t time_us = 0;  // from the song's start
    // A channel message of `size` bytes; size 0: the system exclusive
    // message `sysex` of the song (F0 ... F7).
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t size = 0;
    std::uint32_t sysex = 0;
};

// Where the tempo changes: from `tick` on, a quarter note lasts `tempo_us`.
struct TempoChange {
    std::int64_t tick = 0;
    std::int64_t time_us = 0;
    std::int64_t tempo_us = 0;
};

struct MidiSong {
    std::vector<MidiEvent> events;  // in playing order
    std::vector<std::vector<std::uint8_t>> sysex;
    std::int64_t length_us = 0;  // the end of the last track
    // Ticks per quarter note; 0 when the division counts SMPTE frames.
    std::int32_t ticksPerQuarter = 0;
    std::vector<TempoChange> tempoMap;  // starts with the tick 0 entry
};

// Nothing, with the reason, when the bytes are not a MIDI file.
std::optional<MidiSong> readMidiFile(std::span<const std::uint8_t> file, std::string& error);

// The time of a position in song-pointer units (sixteenth notes), the
// sequencer's time format for files that count ticks per quarter note.
// Nothing for SMPTE files, which have no such format.
std::optional<std::int64_t> songPointerTime_us(const MidiSong& song, std::int32_t sixteenths);

}  // namespace korvex
