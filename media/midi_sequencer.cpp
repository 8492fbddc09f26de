/*
 * Turns a song's timed events into stereo frames by alternating two steps: send what is due at the
 * current frame, then let the synthesiser run up to the next event. The position and the index of
 * the next event belong together, so playing, skipping and seeking move both. Events are taken in
 * list order, which therefore has to be the order of their times.
 */
#include "media/midi_sequencer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio_device.h"

namespace korvex {

MidiSequencer::MidiSequencer(std::shared_ptr<const MidiSong> song, platform::Synthesizer& synth)
    : song_(std::move(song)), synth_(synth), endFrame_(frameOf(song_->length_us)) {}

// Multiplying before dividing keeps the precision: at 44100 Hz, 1000 us is 44.1 frames and becomes
// frame 44.
std::int64_t MidiSequencer::frameOf(std::int64_t time_us) {
    return time_us * platform::kOutputRate / 1'000'000;
}

void MidiSequencer::send(const MidiEvent& event) {
    if (event.size > 0) {
        synth_.send(std::span<const std::uint8_t>(event.bytes.data(), event.size));
    } else {
        synth_.send(song_->sysex[event.sysex]);
    }
}

void MidiSequencer::seek(std::int64_t time_us) {
    position_ = std::min(frameOf(time_us), endFrame_);
    // Even a forward seek replays from the first event, so that earlier settings reach the
    // synthesiser; events on the target frame itself are left for render().
    next_ = 0;
    const auto& events = song_->events;
    for (; next_ < events.size() && frameOf(events[next_].time_us) < position_; ++next_) {
        const MidiEvent& e = events[next_];
        bool note = e.size > 0 && ((e.bytes[0] & 0xF0) == 0x90 || (e.bytes[0] & 0xF0) == 0x80);
        if (!note) send(e);
    }
}

std::size_t MidiSequencer::skip(std::size_t frames) {
    const auto& events = song_->events;
    std::size_t made = static_cast<std::size_t>(
        std::clamp<std::int64_t>(endFrame_ - position_, 0, static_cast<std::int64_t>(frames)));
    position_ += static_cast<std::int64_t>(made);
    while (next_ < events.size() && frameOf(events[next_].time_us) < position_)
        ++next_;
    return made;
}

std::optional<std::int64_t> MidiSequencer::framesLeft() const {
    if (!synth_.ready() && synth_.loadError().empty()) return std::nullopt;
    return std::max<std::int64_t>(endFrame_ - position_, 0);
}

std::size_t MidiSequencer::render(float* out, std::size_t frames) {
    const bool loading = !synth_.ready() && synth_.loadError().empty();
    if (loading) {
        // The song starts once the SoundFont is there.
        std::memset(out, 0, frames * 2 * sizeof(float));
        // A full count keeps the mixer from marking the stream as ended, and position_ has not
        // moved.
        return frames;
    }
    const auto& events = song_->events;
    std::size_t made = 0;
    while (made < frames) {
        while (next_ < events.size() && frameOf(events[next_].time_us) <= position_)
            send(events[next_++]);
        if (next_ == events.size() && position_ >= endFrame_) break;
        std::int64_t until = next_ < events.size() ? frameOf(events[next_].time_us) : endFrame_;
        // What is due has been sent, so a run is at least one frame. From position 0 with one
        // event at frame 100, a request for 256 frames renders 100, sends the event and renders
        // 156.
        std::size_t run = static_cast<std::size_t>(
            std::min<std::int64_t>(until - position_, static_cast<std::int64_t>(frames - made)));
        synth_.render(out + 2 * made, run);
        made += run;
        position_ += static_cast<std::int64_t>(run);
    }
    return made;
}

}  // namespace korvex
