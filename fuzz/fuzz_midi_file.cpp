// MIDI files of any content through our loader and the sequencer: events in
// time order, the repeat position, and a render of the first seconds into a
// synthesiser that only counts, also after a seek.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "media/midi_file.h"
#include "media/midi_sequencer.h"

namespace {

// Checks and counts what the sequencer sends and makes no sound. It always reports itself ready,
// so playing never waits for a load.
class CountingSynth final : public korvex::platform::Synthesizer {
public:
    bool ready() override { return true; }
    void waitUntilLoaded() override {}
    std::string loadError() override { return {}; }
    // Each message has to begin with a status byte, top bit set: 0x90 passes, while 0x3C or an
    // empty span aborts.
    void send(std::span<const std::uint8_t> m) override {
        if (m.empty() || !(m[0] & 0x80)) std::abort();
        ++sent;
    }
    void reset() override {}
    void render(float* out, std::size_t frames) override {
        // Two floats per frame, which is why the caller's buffer holds 2 * 8192.
        for (std::size_t i = 0; i < 2 * frames; ++i)
            out[i] = 0;
    }
    int activeVoices() override { return 0; }
    std::size_t sent = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::optional<korvex::MidiSong> song =
        korvex::readMidiFile(std::span<const std::uint8_t>(data, size), error);
    if (!song) {
        if (error.empty()) std::abort();
        return 0;
    }
    // Starting at 0 makes a negative first time abort as well; equal times may follow each other.
    std::int64_t last = 0;
    for (const korvex::MidiEvent& e : song->events) {
        if (e.time_us < last || e.time_us > song->length_us) std::abort();
        // An event of size 0 refers to an entry of song->sysex by index, so that index has to
        // exist.
        if (e.size == 0 && e.sysex >= song->sysex.size()) std::abort();
        last = e.time_us;
    }
    // Has to come before the move below, which takes the song's contents.
    std::optional<std::int64_t> loop = korvex::songPointerTime_us(*song, 16);
    auto shared = std::make_shared<const korvex::MidiSong>(std::move(*song));
    CountingSynth synth;
    korvex::MidiSequencer sequencer(shared, synth);
    std::vector<float> out(2 * 8192);
    for (int block = 0; block < 16 && sequencer.render(out.data(), 8192) == 8192; ++block) {
    }
    if (loop) sequencer.seek(*loop);
    sequencer.render(out.data(), 8192);
    // The count runs on over the seek, so the limit allows each event twice: 10 events, at most 20
    // messages.
    if (synth.sent > shared->events.size() * 2) std::abort();
    return 0;
}
