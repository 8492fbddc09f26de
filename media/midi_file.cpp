/*
 * Turns the bytes of a MIDI file into a MidiSong in two passes. First a TrackReader for each MTrk
 * chunk appends events with absolute ticks to one shared list. The list is sorted by tick, and one
 * walk over it feeds tempo events to a TickClock and asks it for the times of the others. Sorting
 * has to come first, because the clock counts onward from its latest tempo change. The walk also
 * leaves the tempo map that songPointerTime_us reads.
 */
#include "media/midi_file.h"

#include <algorithm>
#include <cstring>

namespace korvex {
namespace {

constexpr std::int64_t kDefaultTempo_us = 500000;  // per quarter note: 120 beats a minute
// Times are held below this (some twelve days), whatever a file's deltas add up to.
constexpr std::int64_t kTimeLimit_us = std::int64_t{1} << 40;

std::uint32_t be32(const std::uint8_t* p) {
    // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would not
    // fit when shifted by 24.
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// One track's events before their ticks become times.
struct TickedEvent {
    std::int64_t tick;
    std::uint32_t order;  // file order, so that events of one tick keep it
    MidiEvent event;
    // Stays -1 for events that are sent. Tempo events hold at least 1, so a test for a positive
    // value tells the two apart.
    std::int64_t tempo_us = -1;  // a tempo change, not sent to the synthesiser
};

class TrackReader {
public:
    // The lists and the counter are shared by all tracks of a file: order numbers run on from one
    // track to the next, so on equal ticks the earlier track's events come first.
    TrackReader(std::span<const std::uint8_t> data, std::vector<TickedEvent>& out,
                std::vector<std::vector<std::uint8_t>>& sysex, std::uint32_t& order)
        : data_(data), out_(out), sysex_(sysex), order_(order) {}

    // The track's end tick; nothing when an event is malformed. A track cut
    // short by the end of the file ends where its data ends.
    std::optional<std::int64_t> read(std::string& error) {
        while (at_ < data_.size()) {
            std::optional<std::uint32_t> delta = number();
            if (!delta) break;
            tick_ += *delta;
            if (at_ >= data_.size()) break;
            std::uint8_t status = data_[at_];
            // Running status: a data byte here means the last channel status applies again. The
            // byte is not consumed, as it is the message's first data byte. After 90 3C 40, a
            // delta followed by 3E 40 is read as 90 3E 40.
            if (status & 0x80) {
                ++at_;
            } else if (running_ == 0) {
                error = "a data byte without a status";
                return std::nullopt;
            } else {
                status = running_;
            }
            if (status == 0xFF) {
                if (!meta()) break;
                if (ended_) break;
            } else if (status == 0xF0 || status == 0xF7) {
                // Running status does not outlast a system exclusive message; a data byte straight
                // after it is an error.
                running_ = 0;
                if (!systemExclusive(status)) break;
            } else if (status >= 0xF0) {
                error = "a system message inside a track";
                return std::nullopt;
            } else {
                running_ = status;
                if (!channelMessage(status, error)) {
                    // An empty error means that the data ran out, which is accepted. The caller's
                    // string therefore has to come in empty.
                    if (!error.empty()) return std::nullopt;
                    break;
                }
            }
        }
        return tick_;
    }

private:
    // A variable-length number of up to four bytes.
    std::optional<std::uint32_t> number() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_ >= data_.size()) return std::nullopt;
            std::uint8_t b = data_[at_++];
            // Seven bits a byte, highest first: 81 48 gives 1 x 128 + 72 = 200.
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) return value;
        }
        return value;  // a fifth continuation byte is taken as the next event's
    }

    bool meta() {
        if (at_ >= data_.size()) return false;
        std::uint8_t type = data_[at_++];
        std::optional<std::uint32_t> length = number();
        // at_ never passes the size, so the subtraction cannot wrap, and the bytes read below are
        // known to be there.
        if (!length || *length > data_.size() - at_) return false;
        const std::uint8_t* p = data_.data() + at_;
        if (type == 0x51 && *length >= 3) {
            TickedEvent e{tick_, order_++, {}};
            // Three bytes, highest first: 07 A1 20 is 500000. A tempo of zero is raised to 1,
            // which keeps the event recognisable as a tempo change and keeps scaled from dividing
            // by zero.
            e.tempo_us = std::max<std::int64_t>(1, p[0] << 16 | p[1] << 8 | p[2]);
            out_.push_back(e);
        } else if (type == 0x2F) {
            // End of track: read stops after this event, and bytes left in the chunk are ignored.
            ended_ = true;
        }
        at_ += *length;
        return true;
    }

    bool systemExclusive(std::uint8_t status) {
        std::optional<std::uint32_t> length = number();
        if (!length || *length > data_.size() - at_) return false;
        // F7 packets continue an earlier message or escape raw bytes: only
        // complete F0 messages reach the synthesiser.
        if (status == 0xF0) {
            std::vector<std::uint8_t> message{0xF0};
            message.insert(message.end(), data_.begin() + static_cast<std::ptrdiff_t>(at_),
                           data_.begin() + static_cast<std::ptrdiff_t>(at_ + *length));
            // The closing F7 is added where a packet lacks it. The vector already holds F0, so
            // back() is valid even for a length of zero.
            if (message.back() != 0xF7) message.push_back(0xF7);
            TickedEvent e{tick_, order_++, {}};
            // The index is taken before the message is appended, and the event's size stays 0,
            // which marks it as system exclusive.
            e.event.sysex = static_cast<std::uint32_t>(sysex_.size());
            sysex_.push_back(std::move(message));
            out_.push_back(e);
        }
        at_ += *length;
        return true;
    }

    // False at the end of the data (error empty) or on a bad data byte.
    bool channelMessage(std::uint8_t status, std::string& error) {
        std::uint8_t kind = status & 0xF0;
        // Program change (C0) and channel pressure (D0) carry one data byte, the other channel
        // messages two.
        std::size_t count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (data_.size() - at_ < count) return false;
        TickedEvent e{tick_, order_++, {}};
        e.event.bytes[0] = status;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t b = data_[at_++];
            if (b & 0x80) {
                error = "a status byte where data was due";
                return false;
            }
            e.event.bytes[i + 1] = b;
        }
        e.event.size = static_cast<std::uint8_t>(count + 1);
        out_.push_back(e);
        return true;
    }

    std::span<const std::uint8_t> data_;
    std::vector<TickedEvent>& out_;
    std::vector<std::vector<std::uint8_t>>& sysex_;
    std::uint32_t& order_;
    std::size_t at_ = 0;
    std::int64_t tick_ = 0;
    std::uint8_t running_ = 0;
    bool ended_ = false;
};

// ticks x numerator / denominator, exactly, held to the time limit (the
// numerator is at most 2^24, the denominator below 2^16).
std::int64_t scaled(std::int64_t ticks, std::int64_t numerator, std::int64_t denominator) {
    // Splitting off whole multiples keeps the products small. 1000 ticks at 500000 over 480 give 2
    // whole and 40 over: 1000000 + 41666 = 1041666, rounded down.
    std::int64_t whole = ticks / denominator, rest = ticks % denominator;
    if (whole > kTimeLimit_us / numerator) return kTimeLimit_us;
    return std::min(whole * numerator + rest * numerator / denominator, kTimeLimit_us);
}

// Ticks to microseconds: the tempo in force changes at tempo events, unless
// the division counts SMPTE frames, which have a fixed length.
class TickClock {
public:
    explicit TickClock(std::uint16_t division) {
        if (division & 0x8000) {
            // The high byte is the negated frame rate, the low byte the ticks in a frame: E7 28
            // means 25 x 40 = 1000 ticks a second.
            int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
            int ticksPerFrame = division & 0xFF;
            smpteTicksPerSecond_ = std::int64_t{framesPerSecond} * ticksPerFrame;
        } else {
            ticksPerQuarter_ = division;
        }
    }
    bool valid() const { return smpteTicksPerSecond_ > 0 || ticksPerQuarter_ > 0; }

    std::int64_t timeOf(std::int64_t tick) const {
        if (smpteTicksPerSecond_ > 0) return scaled(tick, 1'000'000, smpteTicksPerSecond_);
        // Expects a tick no earlier than baseTick_, which the sorted walk in readMidiFile
        // provides.
        return std::min(baseTime_us_ + scaled(tick - baseTick_, tempo_us_, ticksPerQuarter_),
                        kTimeLimit_us);
    }
    void setTempo(std::int64_t tick, std::int64_t tempo_us) {
        if (smpteTicksPerSecond_ > 0) return;
        // Must run before the other two assignments, as the time up to this tick passes at the old
        // tempo. With 480 ticks a quarter and the default tempo, a change to 250000 at tick 960
        // sets the base to 1000000, and tick 1440 then falls at 1250000.
        baseTime_us_ = timeOf(tick);
        baseTick_ = tick;
        tempo_us_ = tempo_us;
    }
    TempoChange current() const { return {baseTick_, baseTime_us_, tempo_us_}; }
    std::int32_t ticksPerQuarter() const { return static_cast<std::int32_t>(ticksPerQuarter_); }

private:
    std::int64_t smpteTicksPerSecond_ = 0;
    std::int64_t ticksPerQuarter_ = 0;
    std::int64_t tempo_us_ = kDefaultTempo_us;
    std::int64_t baseTick_ = 0;
    std::int64_t baseTime_us_ = 0;
};

// The standard MIDI file inside a RIFF "RMID" file; the bytes themselves otherwise.
std::span<const std::uint8_t> unwrapRiff(std::span<const std::uint8_t> file) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "RMID", 4) != 0) {
        return file;
    }
    std::size_t at = 12;
    // The padding byte can carry `at` one past the end, so it is compared before the subtraction,
    // which would wrap.
    while (at <= file.size() && file.size() - at >= 8) {
        std::uint32_t length = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 |
                               static_cast<std::uint32_t>(file[at + 7]) << 24;
        std::size_t body = at + 8;
        std::size_t size = std::min<std::size_t>(length, file.size() - body);
        if (std::memcmp(file.data() + at, "data", 4) == 0) return file.subspan(body, size);
        at = body + size + (size & 1);  // chunks are padded to even lengths
    }
    // Without a data chunk the result is empty, and readMidiFile refuses it by its size.
    return {};
}

}  // namespace

std::optional<MidiSong> readMidiFile(std::span<const std::uint8_t> file, std::string& error) {
    file = unwrapRiff(file);
    if (file.size() < 14 || std::memcmp(file.data(), "MThd", 4) != 0 || be32(&file[4]) < 6) {
        error = "not a MIDI file";
        return std::nullopt;
    }
    std::uint16_t format = be16(&file[8]);
    std::uint16_t trackCount = be16(&file[10]);
    TickClock clock(be16(&file[12]));
    if (format > 2 || trackCount == 0 || !clock.valid()) {
        error = "an unknown MIDI file format or division";
        return std::nullopt;
    }
    MidiSong song;
    std::vector<TickedEvent> ticked;
    std::uint32_t order = 0;
    std::int64_t endTick = 0;
    // The header's own length is followed, so one longer than six bytes is skipped whole. Clipping
    // here and below keeps `at` within the file, so the loop's subtraction cannot wrap.
    std::size_t at = 8 + std::min<std::size_t>(be32(&file[4]), file.size() - 8);
    int tracksRead = 0;
    while (tracksRead < trackCount && file.size() - at >= 8) {
        std::size_t body = at + 8;
        std::size_t size = std::min<std::size_t>(be32(&file[at + 4]), file.size() - body);
        // Other chunks are stepped over and do not count towards trackCount. A file with fewer
        // tracks than announced is accepted if it has at least one.
        if (std::memcmp(&file[at], "MTrk", 4) == 0) {
            TrackReader track(file.subspan(body, size), ticked, song.sysex, order);
            std::optional<std::int64_t> end = track.read(error);
            if (!end) return std::nullopt;
            endTick = std::max(endTick, *end);
            ++tracksRead;
        }
        at = body + size;
    }
    if (tracksRead == 0) {
        error = "a MIDI file without tracks";
        return std::nullopt;
    }
    std::stable_sort(ticked.begin(), ticked.end(), [](const TickedEvent& a, const TickedEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    song.events.reserve(ticked.size());
    song.ticksPerQuarter = clock.ticksPerQuarter();
    song.tempoMap.push_back(clock.current());
    for (TickedEvent& e : ticked) {
        if (e.tempo_us > 0) {
            clock.setTempo(e.tick, e.tempo_us);
            // For SMPTE files the map keeps just its first entry, since tempo does not affect
            // their times.
            if (song.ticksPerQuarter > 0) song.tempoMap.push_back(clock.current());
            continue;
        }
        e.event.time_us = clock.timeOf(e.tick);
        song.events.push_back(e.event);
    }
    // Comes after the walk, when the clock holds the last tempo; endTick is no earlier than any
    // event's tick.
    song.length_us = clock.timeOf(endTick);
    return song;
}

std::optional<std::int64_t> songPointerTime_us(const MidiSong& song, std::int32_t sixteenths) {
    if (song.ticksPerQuarter <= 0 || song.tempoMap.empty()) return std::nullopt;
    // With 480 ticks a quarter, 16 sixteenths are tick 1920, two seconds in at the default tempo.
    std::int64_t tick = std::int64_t{sixteenths} * song.ticksPerQuarter / 4;
    const TempoChange* in = &song.tempoMap.front();
    for (const TempoChange& change : song.tempoMap) {
        // The last entry at or before the tick wins, so of several changes on one tick the final
        // one counts.
        if (change.tick <= tick) in = &change;
    }
    return std::min(in->time_us + scaled(tick - in->tick, in->tempo_us, song.ticksPerQuarter),
                    kTimeLimit_us);
}

}  // namespace korvex
