/*
 * Turns timed messages into the bytes of a standard MIDI file, appending to one growing vector.
 * Message ticks stay absolute until the encoder sorts them and writes the gaps between them. Each
 * track body is built in its own buffer first, because its chunk starts with a length known only
 * after the last event. MIDI chunk fields go high byte first, the RIFF wrapper's sizes low byte
 * first.
 */
#include "tools/media/midi_writer.h"

#include <algorithm>

namespace korvex::tools {
namespace {

// Collects groups of 7 bits, lowest first, then writes them in reverse with the top bit set on all
// but the last: 480 gives 0x60 and 3, written as 0x83 0x60. The do loop makes 0 one byte, and 32
// bits fill at most five.
void putNumber(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[5];
    int count = 0;
    do {
        bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        out.push_back(bytes[--count] | 0x80);
    out.push_back(bytes[0]);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putHeader(std::vector<std::uint8_t>& out, std::uint16_t format, std::size_t tracks,
               std::uint16_t division) {
    out.insert(out.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6});
    put16(out, format);
    put16(out, static_cast<std::uint16_t>(tracks));
    put16(out, division);
}

void putTrack(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& body) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// RIFF numbers are little-endian, unlike those of the MIDI file inside.
void put32le(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The inserted length counts what follows the meta type, or what follows 0xF0 with the closing
// 0xF7 included. Channel messages go out as given.
void putMessage(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& m) {
    if (m.empty()) return;
    if (m[0] == 0xFF && m.size() >= 2) {
        out.push_back(0xFF);
        out.push_back(m[1]);
        putNumber(out, static_cast<std::uint32_t>(m.size() - 2));
        out.insert(out.end(), m.begin() + 2, m.end());
    } else if (m[0] == 0xF0) {
        out.push_back(0xF0);
        putNumber(out, static_cast<std::uint32_t>(m.size() - 1));
        out.insert(out.end(), m.begin() + 1, m.end());
    } else {
        out.insert(out.end(), m.begin(), m.end());
    }
}

}  // namespace

// The tempo field has 24 bits, high byte first: 500000 becomes 0x07 0xA1 0x20. Higher bits are
// dropped.
TimedMessage tempoAt(std::uint32_t tick, std::uint32_t us) {
    return {tick,
            {0xFF, 0x51, static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
             static_cast<std::uint8_t>(us)}};
}

// The channel is ORed into the status bytes unmasked, so it must be 0 to 15.
MidiTrackEvents notesTrack(std::uint8_t channel, std::uint8_t program,
                           const std::vector<MidiNote>& notes) {
    MidiTrackEvents track;
    track.push_back({0, {static_cast<std::uint8_t>(0xC0 | channel), program}});
    for (const MidiNote& n : notes) {
        track.push_back({n.start, {static_cast<std::uint8_t>(0x90 | channel), n.key, n.velocity}});
        track.push_back(
            {n.start + n.length, {static_cast<std::uint8_t>(0x80 | channel), n.key, 0x40}});
    }
    return track;
}

std::vector<std::uint8_t> encodeMidiFile(std::uint16_t division,
                                         std::vector<MidiTrackEvents> tracks,
                                         std::uint32_t endTick) {
    std::vector<std::uint8_t> out;
    putHeader(out, tracks.size() > 1 ? 1 : 0, tracks.size(), division);
    for (MidiTrackEvents& track : tracks) {
        // Note-offs first among messages of one tick, so a repeated key restarts.
        std::stable_sort(
            track.begin(), track.end(),
            [](const TimedMessage& a, const TimedMessage& b) { return a.tick < b.tick; });
        std::vector<std::uint8_t> body;
        std::uint32_t tick = 0;
        for (const TimedMessage& m : track) {
            // The sort keeps this unsigned difference from wrapping to a huge gap.
            putNumber(body, m.tick - tick);
            tick = m.tick;
            putMessage(body, m.bytes);
        }
        // The larger tick avoids wrapping here too: a last message at 960 with an end of 1920
        // leaves a gap of 960, the default end of 0 none.
        putNumber(body, std::max(endTick, tick) - tick);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        putTrack(out, body);
    }
    return out;
}

std::vector<std::uint8_t> midiFileOfTrack(const std::vector<std::uint8_t>& trackBody,
                                          std::uint16_t division, std::uint16_t format) {
    std::vector<std::uint8_t> out;
    putHeader(out, format, 1, division);
    putTrack(out, trackBody);
    return out;
}

std::vector<std::uint8_t> wrapInRmid(const std::vector<std::uint8_t>& midi) {
    std::uint32_t size = static_cast<std::uint32_t>(midi.size());
    std::uint32_t padding = size & 1;  // chunks are padded to even lengths
    std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
    // Counts all that follows this field: the form type, the data chunk's header, the file and its
    // padding. For 63 bytes that is 76, while the chunk's own size stays 63.
    put32le(out, 4 + 8 + size + padding);
    out.insert(out.end(), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
    put32le(out, size);
    out.insert(out.end(), midi.begin(), midi.end());
    if (padding) out.push_back(0);
    return out;
}

}  // namespace korvex::tools
