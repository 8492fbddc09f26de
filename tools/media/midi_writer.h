#pragma once
// Standard MIDI files written from our own notes: for the demo's music, the
// tests and the fuzz seeds.
#include <cstdint>
#include <vector>

namespace korvex::tools {

// A message at a tick: a channel message (status first), a meta event
// (0xFF, type, data...; the length is written for it) or a system exclusive
// message (0xF0 ... 0xF7).
struct TimedMessage {
    std::uint32_t tick = 0;
    std::vector<std::uint8_t> bytes;
};
using MidiTrackEvents = std::vector<TimedMessage>;

struct MidiNote {
    std::uint32_t start = 0, length = 0;  // ticks
    std::uint8_t key = 60, velocity = 100;
};

// A tempo event (microseconds per quarter note).
TimedMessage tempoAt(std::uint32_t tick, std::uint32_t microsPerQuarter);

// One channel's notes as note-on and note-off messages after a program change.
MidiTrackEvents notesTrack(std::uint8_t channel, std::uint8_t program,
                           const std::vector<MidiNote>& notes);

// A format 1 file (format 0 for a single track) with `division` ticks per
// quarter note: each track's messages in tick order, delta times, no running
// status, an end-of-track event at the last tick (or at `endTick` when later).
std::vector<std::uint8_t> encodeMidiFile(std::uint16_t division,
                                         std::vector<MidiTrackEvents> tracks,
                                         std::uint32_t endTick = 0);

// A file of one track whose body (delta times and events, end included or
// not) is given byte for byte: for files the encoder above would not write,
// such as running status, cut-off tracks or odd formats and divisions.
std::vector<std::uint8_t> midiFileOfTrack(const std::vector<std::uint8_t>& trackBody,
                                          std::uint16_t division = 480, std::uint16_t format = 0);

// A standard MIDI file inside a RIFF "RMID" file, as its "data" chunk.
std::vector<std::uint8_t> wrapInRmid(const std::vector<std::uint8_t>& midi);

}  // namespace korvex::tools
