// Reading standard MIDI files into timed events, and the sequencer that
// sends them to a synthesiser sample by sample.
#include <gtest/gtest.h>

#include "media/midi_file.h"
#include "media/midi_sequencer.h"
#include "tools/media/midi_writer.h"

namespace korvex {
namespace {

// The body goes in as raw bytes, delta times included, so each caller writes its own end-of-track
// event (0x00, 0xFF, 0x2F, 0x00) or leaves it out on purpose.
std::vector<std::uint8_t> raw(const std::vector<std::uint8_t>& trackBody,
                              std::uint16_t division = 480, std::uint16_t format = 0) {
    return tools::midiFileOfTrack(trackBody, division, format);
}

// A refused file fails the expectation but does not stop the test: the caller gets an empty song.
// Callers therefore check the number of events with ASSERT, or use at(), before they index.
MidiSong read(const std::vector<std::uint8_t>& file) {
    std::string error;
    std::optional<MidiSong> song = readMidiFile(file, error);
    EXPECT_TRUE(song) << error;
    return song.value_or(MidiSong{});
}

// Ticks become microseconds piece by piece: 960 ticks at 500000 a quarter make 1000000, and each
// 480 ticks after that add 250000, so tick 1440 lies at 1250000.
TEST(MidiFile, TracksMergeInTimeOrderThroughTheTempoMap) {
    // Track 1: tempo 500000 (120/min) then, at tick 960, 250000. Track 2: notes.
    tools::MidiTrackEvents tempo = {tools::tempoAt(0, 500000), tools::tempoAt(960, 250000)};
    tools::MidiTrackEvents notes = {{480, {0x90, 60, 100}},
                                    {960, {0x80, 60, 0}},
                                    {1440, {0x90, 62, 100}},
                                    {1920, {0xB0, 7, 90}}};
    MidiSong song = read(tools::encodeMidiFile(480, {tempo, notes}, 2400));
    // Only the four channel messages count; the tempo changes shape the times and do not appear as
    // events.
    ASSERT_EQ(song.events.size(), 4u);
    const std::int64_t expected[] = {500000, 1000000, 1250000, 1500000};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(song.events[i].time_us, expected[i]) << i;
    EXPECT_EQ(song.events[3].bytes, (std::array<std::uint8_t, 3>{0xB0, 7, 90}));
    // The length comes from the end at tick 2400, not from the last event at 1920: 1000000 + 3 *
    // 250000.
    EXPECT_EQ(song.length_us, 1750000);
    // A song position counts sixteenth notes, four to a quarter, so 8 is tick 960.
    EXPECT_EQ(songPointerTime_us(song, 8), 1000000);   // two quarters at 120/min
    EXPECT_EQ(songPointerTime_us(song, 16), 1500000);  // two more at 240/min
    // Position 24 is tick 2880, beyond the song's end at 2400. It is not held to the length: the
    // last tempo simply goes on, 1000000 + 4 * 250000.
    EXPECT_EQ(songPointerTime_us(song, 24), 2000000);
}

TEST(MidiFile, RunningStatusSysexAndMetaEventsAreRead) {
    MidiSong song = read(raw({0x00, 0x90, 60,   100,                     // note on
                              0x10, 62,   100,                           // running status
                              0x00, 0xFF, 0x01, 0x02, 'h',  'i',         // text
                              0x00, 0xF0, 0x04, 0x7E, 0x7F, 0x09, 0xF7,  // GM reset
                              0x20, 0xC1, 5,                             // one data byte
                              0x00, 0xFF, 0x2F, 0x00}));
    // Two notes, the system exclusive message and the program change; the text and the end of the
    // track leave no event.
    ASSERT_EQ(song.events.size(), 4u);
    EXPECT_EQ(song.events[1].bytes, (std::array<std::uint8_t, 3>{0x90, 62, 100}));
    // Size 0 marks an event whose bytes do not fit in the three of a channel message; its sysex
    // field is then the index into song.sysex. The stored message has its leading 0xF0 put back
    // and the file's length byte left out.
    EXPECT_EQ(song.events[2].size, 0);
    EXPECT_EQ(song.sysex.at(song.events[2].sysex),
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0xF7}));
    EXPECT_EQ(song.events[3].size, 2);
    // Deltas add up over events of every kind: 0x10 + 0x20 is 48 ticks. With no tempo event the
    // default of 500000 a quarter holds, giving 50000.
    EXPECT_EQ(song.events[3].time_us, 48 * 500000 / 480);
}

TEST(MidiFile, SmpteDivisionsAndRiffWrappedFilesAreRead) {
    // 25 frames of 40 ticks: a tick is a millisecond.
    std::uint16_t smpte = static_cast<std::uint16_t>((0x100 - 25) << 8 | 40);
    // The delta 0x83 0x60 is a variable-length number: 3 * 128 + 96 = 480 ticks, here 480 ms.
    // Tempo plays no part in such a division.
    MidiSong song = read(raw({0x83, 0x60, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00}, smpte));
    EXPECT_EQ(song.events.at(0).time_us, 480000);
    // Without quarter notes a song position has no time, so the answer is empty rather than 0.
    EXPECT_EQ(songPointerTime_us(song, 16), std::nullopt);
    std::vector<std::uint8_t> inner = raw({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> riff = tools::wrapInRmid(inner);
    EXPECT_EQ(read(riff).events.size(), 1u);
}

TEST(MidiFile, ATrackCutShortEndsWhereItsDataEnds) {
    std::vector<std::uint8_t> file =
        raw({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    // Only the file shrinks; the length in the track's header still claims the whole body, so the
    // reader must stop at the end of the data.
    file.resize(file.size() - 6);  // the note-off's last byte and the end are gone
    MidiSong song = read(file);
    EXPECT_EQ(song.events.size(), 1u);
    // The cut event is dropped, but its delta of 0x60 was read and still counts: 96 ticks are
    // 100000 microseconds.
    EXPECT_EQ(song.length_us, 0x60 * 500000 / 480);
}

TEST(MidiFile, FilesThatAreNoMidiFilesAreRefused) {
    std::vector<std::uint8_t> headerOnly = raw({});
    // 14 bytes are the whole header chunk, 8 of tag and length and 6 of data, so the header is
    // sound and no track follows. The text case is 14 bytes long too and so cannot be refused for
    // its length alone.
    headerOnly.resize(14);
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}},
        {"format 3", raw({0x00, 0xFF, 0x2F, 0x00}, 480, 3)},
        {"division 0", raw({0x00, 0xFF, 0x2F, 0x00}, 0)},
        {"no track", headerOnly},
        {"data without a status", raw({0x00, 60, 100})},
        {"a status where data is due", raw({0x00, 0x90, 60, 0x90})},
        {"a system message in a track", raw({0x00, 0xF2, 0, 0})},
    };
    for (const auto& [what, file] : cases) {
        // A fresh string for each case, so that a message left by the one before cannot satisfy
        // the check below.
        std::string error;
        EXPECT_FALSE(readMidiFile(file, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

// Records what the sequencer sends and when (in rendered frames).
class RecordingSynth final : public platform::Synthesizer {
public:
    bool loaded = true;
    // Each message is kept with the value of `rendered` when it came. Skipped frames never reach
    // render(), so after a skip these numbers count from the skip and not from the start of the
    // song.
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> sent;
    std::size_t rendered = 0;

    bool ready() override { return loaded; }
    void waitUntilLoaded() override {}
    std::string loadError() override { return {}; }
    void send(std::span<const std::uint8_t> m) override {
        // The span is only a view of the caller's bytes, so they are copied.
        sent.push_back({rendered, {m.begin(), m.end()}});
    }
    void reset() override {}
    void render(float* out, std::size_t frames) override {
        // Any value but zero would do: it tells the synthesiser's output from the silence expected
        // while it loads.
        std::fill(out, out + 2 * frames, 0.5f);
        rendered += frames;
    }
    int activeVoices() override { return 0; }
};

TEST(MidiSequencer, EventsLandOnTheirSampleAndTheStreamEndsWithTheSong) {
    // 120/min, 480 ticks a quarter: tick 480 is 0.5 s, frame 22050.
    tools::MidiTrackEvents track = {{480, {0x90, 60, 100}}, {960, {0x80, 60, 0}}};
    auto song = std::make_shared<MidiSong>(read(tools::encodeMidiFile(480, {track}, 1440)));
    RecordingSynth synth;
    MidiSequencer sequencer(song, synth);
    std::vector<float> out(2 * 4096);
    std::size_t total = 0;
    while (true) {
        // Neither event falls on a block's edge: 22050 is 5 * 4096 + 1570. The sequencer has to
        // split a block at the event and render up to it before sending.
        std::size_t made = sequencer.render(out.data(), 4096);
        total += made;
        // A short count is the only sign of the end: 16 full blocks make 65536 frames, and the
        // 17th call returns 614.
        if (made < 4096) break;
    }
    EXPECT_EQ(total, 66150u);  // 1.5 s
    ASSERT_EQ(synth.sent.size(), 2u);
    EXPECT_EQ(synth.sent[0].first, 22050u);
    EXPECT_EQ(synth.sent[1].first, 44100u);
}

TEST(MidiSequencer, SkippingSendsNothingAndEndsWithTheSong) {
    tools::MidiTrackEvents track = {{480, {0x90, 60, 100}}, {960, {0x80, 60, 0}}};
    auto song = std::make_shared<MidiSong>(read(tools::encodeMidiFile(480, {track}, 1440)));
    RecordingSynth synth;
    MidiSequencer sequencer(song, synth);
    EXPECT_EQ(sequencer.skip(30000), 30000u);  // past the note-on at 22050
    std::vector<float> out(2 * 40000);
    // 66150 frames in the song less the 30000 skipped.
    EXPECT_EQ(sequencer.render(out.data(), 40000), 36150u);  // to 1.5 s
    ASSERT_EQ(synth.sent.size(), 1u);                        // only the note-off, on its frame
    EXPECT_EQ(synth.sent[0].second[0], 0x80);
    EXPECT_EQ(synth.sent[0].first, 44100u - 30000u);
    EXPECT_EQ(sequencer.skip(10), 0u);
}

TEST(MidiSequencer, WaitsForTheSoundFontAndSeeksWithoutReplayingNotes) {
    tools::MidiTrackEvents track = {
        {0, {0xC0, 5}}, {0, {0x90, 60, 100}}, {480, {0xB0, 7, 50}}, {960, {0x90, 64, 100}}};
    auto song = std::make_shared<MidiSong>(read(tools::encodeMidiFile(480, {track}, 1440)));
    RecordingSynth synth;
    synth.loaded = false;
    MidiSequencer sequencer(song, synth);
    std::vector<float> out(2 * 1000);
    // While the synthesiser loads, the full count comes back, as a shorter one would mean the end
    // of the stream.
    EXPECT_EQ(sequencer.render(out.data(), 1000), 1000u);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(sequencer.position(), 0);  // the song has not started
    synth.loaded = true;
    sequencer.seek(800000);  // past the controller, before the second note
    std::vector<std::vector<std::uint8_t>> chased;
    for (const auto& [frame, message] : synth.sent)
        chased.push_back(message);
    // The list holds everything sent since the start, so it also shows that nothing went out
    // during the wait. The seek sends the program and the controller that lie before 800000 and
    // leaves out the note at tick 0, which would otherwise sound late.
    EXPECT_EQ(chased, (std::vector<std::vector<std::uint8_t>>{{0xC0, 5}, {0xB0, 7, 50}}));
    // 0.8 s at 44100 frames a second.
    EXPECT_EQ(sequencer.position(), 35280);
}

}  // namespace
}  // namespace korvex
