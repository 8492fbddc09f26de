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

struct MidiSong {
    std::vector<MidiEvent> events;  // in playing order
    std::vector<std::vector<std::uint8_t>> sysex;
    std::int64_t length_us = 0;  // the end of the last track
};

// Nothing, with the reason, when the bytes are not a MIDI file.
std::optional<MidiSong> readMidiFile(std::span<const std::uint8_t> file, std::string& error);

}  // namespace korvex
