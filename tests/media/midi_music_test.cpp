// MIDI music heard through the audio dump: it starts at its request, stops,
// loops, follows the MIDI switch, and damaged files or a missing SoundFont
// are told once and never crash. The SoundFont is TimGM6mb (or
// $KORVEX_SOUNDFONT).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/game_folder.h"
#include "support/audio_dump.h"
#include "tools/media/midi_writer.h"

namespace korvex {
namespace {

using testing::SoundRun;

// 480 ticks a quarter at 120 beats a minute: a tick is 1/960 s.
constexpr std::uint16_t kDivision = 480;

// A piano note of `note_ms` from the start; the song lasts `song_ms`.
std::vector<std::uint8_t> song(int note_ms, int song_ms) {
    auto ticks = [](int ms) { return static_cast<std::uint32_t>(ms * 960 / 1000); };
    tools::MidiTrackEvents track = tools::notesTrack(0, 0, {{0, ticks(note_ms), 60, 110}});
    track.push_back(tools::tempoAt(0, 500000));
    return tools::encodeMidiFile(kDivision, {track}, ticks(song_ms));
}

class MidiMusic : public ::testing::Test {
protected:
    void SetUp() override {
        sound.game.writeFile("midi/long.mid", song(3000, 3000));
        sound.game.writeFile("midi/short.mid", song(200, 500));
    }
    SoundRun sound;
};

TEST_F(MidiMusic, PlaysFromItsRequestUntilStopped) {
    sound.run(R"(
        call wait 100
        mark play
        call midiplay "long" 0
        call wait 600
        mark stop
        call midistop
        call wait 300
    )");
    double play = sound.mark("play"), stop = sound.mark("stop");
    ASSERT_TRUE(sound.audio.onset_ms(0, 0.001));
    EXPECT_NEAR(*sound.audio.onset_ms(0, 0.001), play, 8);
    EXPECT_GT(sound.audio.rms(play + 50, stop - 5), 0.01);
    EXPECT_LT(sound.audio.rms(stop + 2, stop + 300), 1e-4);
    EXPECT_TRUE(sound.shownBoxes().empty());
}

// Two bars of 480 beats a minute (a quarter is 480 ticks or 125 ms, a bar
// 500 ms): a note in the middle of the first bar, one at the start of the
// second. A repeat starts at song position 16 (four quarter notes): the
// second bar, as the first one is where such songs set up their instruments.
std::vector<std::uint8_t> twoBars() {
    tools::MidiTrackEvents track =
        tools::notesTrack(0, 0, {{960, 300, 60, 110}, {1920, 300, 67, 110}});
    track.push_back(tools::tempoAt(0, 125000));
    return tools::encodeMidiFile(kDivision, {track}, 3840);
}

TEST_F(MidiMusic, LoopOneRepeatsFromTheSecondBarAndLoopZeroClosesAtTheEnd) {
    for (int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        SoundRun run;
        run.game.writeFile("midi/bars.mid", twoBars());
        run.run("mark play\n call midiplay \"bars\" " + std::to_string(loop) +
                "\n call wait 2000\n");
        double play = run.mark("play");
        EXPECT_GT(run.audio.rms(play + 260, play + 330), 0.01);  // the first bar's note
        EXPECT_GT(run.audio.rms(play + 510, play + 580), 0.01);  // the second bar's
        double again =
            run.audio.rms(play + 1010, play + 1080) + run.audio.rms(play + 1510, play + 1580);
        if (loop == 1) {
            EXPECT_GT(again, 0.02);
            EXPECT_LT(run.audio.rms(play + 1250, play + 1320), 0.003);  // no first bar again
        } else {
            EXPECT_LT(again, 1e-4);
        }
    }
}

TEST_F(MidiMusic, ASongShorterThanItsRepeatPositionPlaysOnce) {
    sound.run(R"(
        mark play
        call midiplay "short" 1
        call wait 1500
    )");
    double play = sound.mark("play");
    EXPECT_GT(sound.audio.rms(play + 20, play + 180), 0.01);
    EXPECT_LT(sound.audio.rms(play + 700, play + 1500), 1e-4);
}

TEST_F(MidiMusic, TheSwitchKeepsTheRequestForWhenMusicIsSwitchedOn) {
    sound.run(R"(
        push $0
        call midiswitch 0
        assign
        mark request
        call midiplay "long" 0
        call wait 300
        mark on
        push $1
        call midiswitch 1
        assign
        push $2
        call midiswitch 5
        assign
        call wait 300
        call title "{$0} {$1} {$2}"
    )");
    EXPECT_EQ(sound.shownTitles(), std::vector<std::string>{"0 1 1"});
    double on = sound.mark("on");
    EXPECT_LT(sound.audio.rms(0, on - 2), 1e-4);
    EXPECT_NEAR(*sound.audio.onset_ms(0, 0.001), on, 8);
}

TEST_F(MidiMusic, TheEndOfAPlayKeepsTheRequestSoSwitchingOnPlaysItAgain) {
    sound.run(R"(
        call midiplay "short" 0
        call wait 1000
        call midiswitch 0
        mark again
        call midiswitch 1
        call wait 300
    )");
    double again = sound.mark("again");
    EXPECT_LT(sound.audio.rms(again - 300, again - 2), 1e-4);
    EXPECT_GT(sound.audio.rms(again + 20, again + 180), 0.01);
}

TEST_F(MidiMusic, AMissingFileStopsTheMusicAndPlaysNothing) {
    sound.run(R"(
        call midiplay "long" 1
        call wait 300
        mark missing
        call midiplay "missing" 0
        call wait 300
    )");
    double missing = sound.mark("missing");
    EXPECT_GT(sound.audio.rms(50, missing - 5), 0.01);
    EXPECT_LT(sound.audio.rms(missing + 2, missing + 300), 1e-4);
    EXPECT_TRUE(sound.shownBoxes().empty());
}

// A file the sequencer cannot open switches MIDI off, as the sequencer did;
// the request stays, so switching MIDI on tries the file again.
TEST_F(MidiMusic, AFileThatIsNoMidiFileIsToldOnceAndSwitchesMidiOff) {
    // A status byte where a note's data is due.
    std::vector<std::uint8_t> badData = {'M', 'T', 'h',  'd',  0,    0,    0,    6,    0,    0,
                                         0,   1,   1,    0xE0, 'M',  'T',  'r',  'k',  0,    0,
                                         0,   8,   0x00, 0x90, 0x3C, 0x90, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<std::uint8_t> noTracks = song(200, 500);
    noTracks.resize(14);
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"bad data", badData},
        {"no tracks", noTracks},
        {"text", {'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c'}},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        SoundRun run;
        run.game.writeFile("midi/bad.mid", bytes);
        run.run(R"(
            call midiplay "bad" 0
            push $0
            call midiswitch -1
            assign
            push $1
            call midiswitch 1
            assign
            call title "{$0} {$1}"
            call wait 200
        )");
        EXPECT_EQ(run.shownTitles(), std::vector<std::string>{"0 0"});
        EXPECT_EQ(run.shownBoxes(),
                  std::vector<std::string>{
                      "box\twarning\tＭＩＤＩ再生\tファイル｢midi\\\\bad.mid｣が壊れています"});
        EXPECT_FALSE(run.audio.onset_ms(0, 1e-4));
    }
}

TEST_F(MidiMusic, RunsWithMusicAreTheSameSampleForSample) {
    const char* script = R"(
        mark play
        call midiplay "bars" 1
        call wait 1200
        call midistop
    )";
    SoundRun again;
    sound.game.writeFile("midi/bars.mid", twoBars());
    again.game.writeFile("midi/bars.mid", twoBars());
    sound.run(script);
    again.run(script);
    EXPECT_GT(sound.audio.rms(sound.mark("play"), sound.mark("play") + 1200), 0.001);
    EXPECT_EQ(sound.audio.samples, again.audio.samples);
}

TEST_F(MidiMusic, AMissingSoundFontIsToldOnceAndLeavesTheMusicSilent) {
    ::setenv("KORVEX_SOUNDFONT", "/nonexistent/none.sf2", 1);
    sound.run(R"(
        call midiplay "short" 0
        call wait 800
        call midiplay "short" 0
        call wait 800
    )");
    ::unsetenv("KORVEX_SOUNDFONT");
    EXPECT_EQ(sound.shownBoxes(),
              std::vector<std::string>{"box\twarning\tＭＩＤＩ再生\t音色ファイル(SoundFont)"
                                       "｢/nonexistent/none.sf2｣が読めません\\n音楽は鳴りません"});
    EXPECT_FALSE(sound.audio.onset_ms(0, 1e-4));
}

}  // namespace
}  // namespace korvex
