#pragma once
// Plays a MIDI song into the synthesiser as a stream of the mix: every event
// is sent on its own sample and the synthesiser renders between events. The
// stream ends at the song's end (the end-of-play notification follows); it
// waits for the synthesiser while its SoundFont is still loading, and plays
// on in silence when the SoundFont could not be loaded.
#include <cstdint>
#include <memory>

#include "media/midi_file.h"
#include "media/mixer.h"
#include "platform/synthesizer.h"

namespace korvex {

class MidiSequencer final : public MixerStream {
public:
    MidiSequencer(std::shared_ptr<const MidiSong> song, platform::Synthesizer& synth);

    // Plays on from `time_us`: what is due before it, except notes, is sent
    // at once.
    void seek(std::int64_t time_us);

    std::size_t render(float* out, std::size_t frames) override;
    // Moves on without the synthesiser: nobody hears it.
    std::size_t skip(std::size_t frames) override;
    // Known once the SoundFont is there (until then the song waits for it).
    std::optional<std::int64_t> framesLeft() const override;

    std::int64_t position() const { return position_; }  // frames from the start

private:
    void send(const MidiEvent& event);
    static std::int64_t frameOf(std::int64_t time_us);

    std::shared_ptr<const MidiSong> song_;
    platform::Synthesizer& synth_;
    std::size_t next_ = 0;       // the next event to send
    std::int64_t position_ = 0;  // frames from the song's start
    std::int64_t endFrame_ = 0;
};

}  // namespace korvex
