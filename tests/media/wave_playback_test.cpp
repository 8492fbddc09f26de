// WAVE playback heard through the audio dump of headless runs: when plays
// start and how long they last, the direct channel and the slots, loops,
// switches, volume and pan, the single-voice player's priorities, rates,
// compressed formats and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "media/wave_file.h"
#include "platform/game_folder.h"
#include "platform/media_encoding.h"
#include "support/audio_dump.h"
#include "tools/media/wave_writer.h"

namespace korvex {
namespace {

using testing::SoundRun;
using tools::toneWave;

// The root mean square of a sine is its amplitude over the square root of 2, here about 0.354.
// Measured levels are compared with it or divided by it.
constexpr double kToneRms = 0.5 / 1.41421356;  // a sine of amplitude 0.5
// 44100 frames a second x 0.3 s.
constexpr std::size_t kFrames300ms = 13230;

// Holds one headless game with three tones: 440 Hz in "a" and "long", 660 Hz in "b", so that the
// frequency heard tells "a" from "b". Tests that go through a table of cases make a SoundRun of
// their own for each case instead, which keeps the marks, boxes and sound of one case out of the
// next.
class WavePlayback : public ::testing::Test {
protected:
    void SetUp() override {
        sound.game.writeFile("wave/a.wav", toneWave(440, 44100, 1, 16, kFrames300ms));
        sound.game.writeFile("wave/b.wav", toneWave(660, 44100, 1, 16, kFrames300ms));
        // One second, long enough for other calls to interrupt it.
        sound.game.writeFile("wave/long.wav", toneWave(440, 44100, 1, 16, 44100));
    }
    // The single-voice tests pass a prepare function to change the runtime's sound settings; the
    // others leave them as they are.
    void run(const std::string& script, const std::function<void(Runtime&)>& prepare = {}) {
        sound.run(script, prepare);
    }
    // A mark's time is in milliseconds on the same scale as the dump's, so the two can be compared
    // directly.
    double at(const std::string& name) { return sound.mark(name); }
    const testing::DumpedAudio& audio() const { return sound.audio; }
    SoundRun sound;
};

// The wait before the play matters: with a start at 0 a sound put at the beginning of the dump,
// whatever its game time, would pass as well.
TEST_F(WavePlayback, ADirectPlayStartsAtItsGameTimeAndLastsItsLength) {
    run(R"(
        call wait 500
        mark play
        call wave "a" 0 0 0 0
        call wait 1000
    )");
    double play = at("play");
    ASSERT_TRUE(audio().onset_ms());
    EXPECT_NEAR(*audio().onset_ms(), play, 3);
    EXPECT_NEAR(*audio().lastSound_ms(), play + 300, 3);
    // The window stays 20 ms clear of both ends, so that a start or end a few milliseconds off
    // does not disturb frequency and level.
    EXPECT_NEAR(audio().frequency(play + 20, play + 280), 440, 10);
    EXPECT_NEAR(audio().rms(play + 20, play + 280), kToneRms, 0.02);
    EXPECT_GE(audio().length_ms(), play + 990);  // the dump runs to the end of the run
}

// The arguments after the name are priority, volume, pan and loop. The second play has priority 1
// against 9 and still takes over after 100 ms; compare the single-voice player below, where it
// would be refused.
TEST_F(WavePlayback, ASecondDirectPlayReplacesTheFirstWhateverItsPriority) {
    run(R"(
        mark first
        call wave "a" 9 0 0 0
        call wait 100
        mark second
        call wave "b" 1 0 0 0
        call wait 600
    )");
    double first = at("first"), second = at("second");
    EXPECT_NEAR(audio().frequency(first + 10, second - 10), 440, 15);
    EXPECT_NEAR(audio().frequency(second + 10, second + 290), 660, 15);
    // The end is that of "b". Had "a" gone on underneath, the frequency checks would hear both.
    EXPECT_NEAR(*audio().lastSound_ms(), second + 300, 3);
}

// The two loops are panned fully to opposite sides, so each output channel carries one slot alone
// and can be measured by itself: channel 0 has "a", channel 1 has "b".
TEST_F(WavePlayback, SlotsPlayAndStopIndependently) {
    run(R"(
        push $0
        call waveload "a"
        assign
        push $1
        call waveload "b"
        assign
        mark start
        call waveplay $0 0 0 -10000 1
        call waveplay $1 0 0 10000 1
        call wait 500
        mark leftStop
        call wavestop $0
        call wait 500
        mark rightStop
        call wavestop $1
        call wait 300
    )");
    double start = at("start"), leftStop = at("leftStop"), rightStop = at("rightStop");
    // Looping past their 300 ms, each on its own side.
    EXPECT_NEAR(audio().rms(start + 10, leftStop - 5, 0), kToneRms, 0.02);
    EXPECT_NEAR(audio().frequency(start + 10, leftStop - 5, 0), 440, 10);
    // This window runs across leftStop, so it also shows that stopping slot 0 leaves slot 1
    // playing at its level.
    EXPECT_NEAR(audio().rms(start + 10, rightStop - 5, 1), kToneRms, 0.02);
    EXPECT_NEAR(audio().frequency(start + 10, rightStop - 5, 1), 660, 10);
    // Silence on the left while "b" still plays on the right: the stop took effect within 3 ms and
    // a full pan lets nothing through.
    EXPECT_LT(audio().rms(leftStop + 3, rightStop + 300, 0), 1e-4);
    EXPECT_LT(audio().rms(rightStop + 3, rightStop + 300, 1), 1e-4);
}

// The last argument asks for a loop in both calls, but only waveplay heeds it; the direct play
// passes 1 here and still ends after 300 ms.
TEST_F(WavePlayback, SlotPlaysLoopOnRequestAndDirectPlaysNever) {
    struct Case {
        const char* play;
        bool loops;
    };
    for (const Case& c :
         {Case{"call wave \"a\" 0 0 0 1", false}, Case{"call waveplay $0 0 0 0 0", false},
          Case{"call waveplay $0 0 0 0 1", true}}) {
        SCOPED_TRACE(c.play);
        // A fresh game per case. The name hides the fixture's run method inside the loop.
        SoundRun run;
        run.game.writeFile("wave/a.wav", toneWave(440, 44100, 1, 16, kFrames300ms));
        run.run(std::string(R"(
            push $0
            call waveload "a"
            assign
            mark play
        )") + c.play +
                "\n call wait 1000\n");
        double play = run.mark("play");
        // The sound is 300 ms long, so this window lies in the third and fourth pass of a loop and
        // well after the end of a single play.
        double late = run.audio.rms(play + 700, play + 950);
        if (c.loops) {
            EXPECT_NEAR(late, kToneRms, 0.02);
        } else {
            EXPECT_LT(late, 1e-4);
            EXPECT_NEAR(*run.audio.lastSound_ms(), play + 300, 3);
        }
    }
}

// Each entry uses one means of silencing, on a direct play or on a slot play.
TEST_F(WavePlayback, ThePcmSwitchAndFullAttenuationSilenceEveryPlay) {
    const char* silent[] = {
        "call waveswitch 0\n call wave \"a\" 0 0 0 0",
        "call waveswitch 0\n call waveplay $0 0 0 0 0",
        "call wave \"a\" 0 -10000 0 0",
        "call waveplay $0 0 -10000 0 0",
        "call volume 1 0\n call wave \"a\" 0 0 0 0",   // the wave line at 0
        "call volume 0 0\n call waveplay $0 0 0 0 0",  // the master line at 0
    };
    for (const char* play : silent) {
        SCOPED_TRACE(play);
        SoundRun run;
        run.game.writeFile("wave/a.wav", toneWave(440, 44100, 1, 16, kFrames300ms));
        // Slot 0 is loaded in each case, also where the direct channel plays, so that the same
        // frame fits both kinds of entry.
        run.run(std::string("push $0\n call waveload \"a\"\n assign\n") + play +
                "\n call wait 500\n");
        // No onset at all, even at a threshold of 0.0001, far below what a quiet but audible play
        // would reach.
        EXPECT_FALSE(run.audio.onset_ms(0, 1e-4));
    }
}

// The call returns the switch after any change. It starts at 1, 0 and 7 are stored as given, and
// -5 changes nothing, so the last answer is 7 again.
TEST_F(WavePlayback, WaveswitchSetsWithValuesFromZeroAndOnlyAsksWithNegativeOnes) {
    run(R"(
        push $0
        call waveswitch -1
        assign
        push $1
        call waveswitch 0
        assign
        push $2
        call waveswitch 7
        assign
        push $3
        call waveswitch -5
        assign
        call title "{$0} {$1} {$2} {$3}"
    )");
    EXPECT_EQ(sound.shownTitles(), std::vector<std::string>{"1 0 7 7"});
}

// The amplitude factor is 10 to the power of value / 2000: -600 gives 0.501 and -2000 gives 0.1. A
// negative pan lowers the right side, a positive one the left, and volume and pan multiply: -600
// with pan -2000 leaves 0.501 x 0.1 = 0.0501 on the right.
TEST_F(WavePlayback, VolumeAndPanActInHundredthsOfADecibelAsDirectSoundDefinesThem) {
    struct Case {
        int volume, pan;
        double left, right;  // amplitude factors
    };
    const Case cases[] = {
        {0, 0, 1, 1},
        {0, -10000, 1, 0},
        {0, 10000, 0, 1},
        {0, -2000, 1, 0.1},
        {0, 3000, 0.0316, 1},
        {-600, 0, 0.501, 0.501},
        {-600, -2000, 0.501, 0.0501},
        {0, 20000, 1, 1},   // refused: the buffer stays centred
        {-20000, 0, 1, 1},  // refused: the buffer stays at full volume
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pan " << c.pan);
        SoundRun run;
        run.game.writeFile("wave/a.wav", toneWave(440, 44100, 1, 16, kFrames300ms));
        run.run("mark play\n call wave \"a\" 0 " + std::to_string(c.volume) + " " +
                std::to_string(c.pan) + " 0\n call wait 400\n");
        double play = run.mark("play");
        // Dividing by the level of the unchanged tone leaves the bare factor of this side.
        EXPECT_NEAR(run.audio.rms(play + 20, play + 280, 0) / kToneRms, c.left, 0.01);
        EXPECT_NEAR(run.audio.rms(play + 20, play + 280, 1) / kToneRms, c.right, 0.01);
    }
}

// wavetime returns what is left of the play and not its full length, hence the ranges that end at
// the duration and begin 5 ms below it.
TEST_F(WavePlayback, WavetimeFollowsTheDurationRuleOfFileSizeAndAverageRate) {
    // 44100 bytes in all at 44100 bytes a second: 1000 ms.
    std::vector<std::uint8_t> exact = toneWave(440, 44100, 1, 8, 44100 - 44);
    // Guards the 44 bytes of header assumed above; with another header size the expected 1000 ms
    // would not hold.
    ASSERT_EQ(exact.size(), 44100u);
    sound.game.writeFile("wave/exact.wav", exact);
    // The rule believes the header: a doubled average rate halves the time.
    platform::WaveFormat claimed = tools::pcmFormat(44100, 1, 8);
    // 44056 samples and 44 header bytes make 44100 bytes again; over 88200 a second that is 500
    // ms, although the samples last about 1000. The value 128 is the middle of 8-bit samples, so
    // the file is silent.
    claimed.avgBytesPerSec = 88200;
    sound.game.writeFile("wave/claims.wav",
                         tools::encodeWaveFile(claimed, std::vector<std::uint8_t>(44056, 128)));
    run(R"(
        call wave "exact" 0 0 0 0
        push $0
        call wavetime
        assign
        call wait 1100
        push $1
        call wavetime
        assign
        call wave "claims" 0 0 0 0
        push $2
        call wavetime
        assign
        call title "{$0} {$1} {$2}"
    )");
    std::vector<std::string> shown = sound.shownTitles();
    ASSERT_EQ(shown.size(), 1u);
    int first = 0, after = 0, claims = 0;
    ASSERT_EQ(std::sscanf(shown[0].c_str(), "%d %d %d", &first, &after, &claims), 3);
    EXPECT_GE(first, 995);
    EXPECT_LE(first, 1000);
    // Asked 1100 ms after the start, when the 1000 ms are over: 0, not a negative rest.
    EXPECT_EQ(after, 0);
    EXPECT_GE(claims, 495);
    EXPECT_LE(claims, 500);
}

// The slots are numbered 0 to 15. The failed load still returns 0 and uses up that slot, so the 15
// loads of the loop fill the rest and the load for $16 gets void.
TEST_F(WavePlayback, SlotsRunOutAfterSixteenAndAMissingFileStillTakesOne) {
    std::string script = R"(
        push $0
        call waveload "missing"
        assign
        call waveplay $0 0 0 0 0
    )";
    for (int i = 1; i < 16; ++i)
        script += "push $" + std::to_string(i) + "\n call waveload \"a\"\n assign\n";
    script += "push $16\n call waveload \"a\"\n assign\n call title \"{$0} {$15} {$16}\"\n";
    script += "call wait 200\n";
    run(script);
    EXPECT_EQ(sound.shownTitles(), std::vector<std::string>{"0 15 (void)"});
    // Two boxes in this order: one for the file that could not be read, one for the load that
    // found no free slot. The play of the empty slot 0 adds none. Box texts are recorded with
    // their backslashes doubled.
    EXPECT_EQ(
        sound.shownBoxes(),
        (std::vector<std::string>{"box\tplain\tサウンドのバッファリング\tファイル｢wave\\\\missing."
                                  "wav｣の読み込みに失敗しました",
                                  "box\tplain\tサウンドバッファの作成\tこれ以上作成できません"}));
    EXPECT_FALSE(audio().onset_ms(0, 1e-4));
}

// Two loops of the same slot run at once, so freeing has to end both. The play that follows finds
// the slot empty and stays silent, and the next load gets number 0 again.
TEST_F(WavePlayback, WavefreeStopsEveryPlayOfTheSlotAndEmptiesIt) {
    run(R"(
        push $0
        call waveload "a"
        assign
        call waveplay $0 0 0 0 1
        call waveplay $0 0 0 0 1
        call wait 200
        mark free
        call wavefree $0
        call waveplay $0 0 0 0 1
        push $1
        call waveload "b"
        assign
        call title "{$1}"
        call wait 300
    )");
    EXPECT_EQ(sound.shownTitles(), std::vector<std::string>{"0"});
    EXPECT_GT(audio().rms(0, at("free") - 5), 0.1);
    // "b" is loaded in this stretch but not played, so any sound here would come from a loop that
    // survived or from the play of the freed slot.
    EXPECT_LT(audio().rms(at("free") + 3, at("free") + 290), 1e-4);
}

// DS_Mode -1: one sound at a time, and a play may cut off the sound that is
// playing only with at least its priority, until that sound's end.
TEST_F(WavePlayback, TheSingleVoicePlayerHonoursPriorities) {
    // "long" with priority 5 outlasts "b" and the stop request, both at 4, 200 ms in; at 400 ms
    // "b" with an equal 5 cuts it off. That ends at 700 ms, and from then on its priority no
    // longer counts, so "a" gets through with 1 at 1000 ms. A void name stops the sound under the
    // same rule.
    run(
        R"(
        mark long
        call wave "long" 5 0 0 0
        call wait 200
        call wave "b" 4 0 0 0
        call wave void 4 0 0 0
        call wait 200
        mark cut
        call wave "b" 5 0 0 0
        call wait 600
        mark after
        call wave "a" 1 0 0 0
        call wait 400
        mark stopped
        call wave "long" 5 0 0 0
        call wait 100
        call wave void 5 0 0 0
        call wait 300
    )",
        [](Runtime& r) { r.soundSettings().dsMode = -1; });
    double cut = at("cut"), after = at("after"), stopped = at("stopped");
    // The window covers the moment of the two refused calls: a gap or a change to 660 Hz there
    // would show.
    EXPECT_NEAR(audio().frequency(at("long") + 10, cut - 5), 440, 10);
    EXPECT_NEAR(audio().frequency(cut + 10, cut + 290), 660, 15);
    EXPECT_NEAR(audio().frequency(after + 10, after + 290), 440, 10);
    // The search starts at the mark, otherwise it would find the first sound of the run.
    EXPECT_NEAR(*audio().onset_ms(stopped), stopped, 3);
    // Only 100 ms of the one-second file are heard, cut by the void play of equal priority.
    EXPECT_NEAR(*audio().lastSound_ms(), stopped + 100, 5);
}

// With dsMode -1 a slot's sound goes to the single-voice player, which wavestop does not touch:
// the stop after 100 ms has no effect and the file plays out its 1000 ms. The final wait has to
// outlast it.
TEST_F(WavePlayback, WavestopReachesOnlyMixedPlays) {
    run(
        R"(
        push $0
        call waveload "long"
        assign
        mark play
        call waveplay $0 0 0 0 0
        call wait 100
        call wavestop $0
        call wait 1000
    )",
        [](Runtime& r) { r.soundSettings().dsMode = -1; });
    EXPECT_NEAR(*audio().lastSound_ms(), at("play") + 1000, 5);
}

// None of these formats is 44100 Hz with 16 bits, so each has to be converted. A wrong rate would
// shift the pitch and change the length together; samples taken for another depth or channel count
// would spoil level or pitch.
TEST_F(WavePlayback, PcmOfAnyRateDepthAndChannelsKeepsItsPitchAndLength) {
    struct Case {
        int rate, channels, bits;
    };
    for (const Case& c :
         {Case{22050, 1, 8}, Case{11025, 2, 16}, Case{48000, 1, 16}, Case{8000, 2, 8}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits");
        SoundRun run;
        // Half the rate in frames is 500 ms at any rate.
        run.game.writeFile("wave/t.wav", toneWave(440, c.rate, c.channels, c.bits,
                                                  static_cast<std::size_t>(c.rate / 2)));
        run.run("mark play\n call wave \"t\" 0 0 0 0\n call wait 700\n");
        double play = run.mark("play");
        EXPECT_NEAR(run.audio.frequency(play + 20, play + 480), 440, 10);
        // Measured on the right channel, which shows that a mono file reaches both sides.
        EXPECT_NEAR(run.audio.rms(play + 20, play + 480, 1), kToneRms, 0.03);
        // The threshold of 0.05 is a tenth of the tone's amplitude, so faint remains behind the
        // end do not count as sound.
        EXPECT_NEAR(*run.audio.lastSound_ms(0.05), play + 500, 5);
    }
}

// The encoders write real WAVE files of 500 ms, which the game must recognise by their format tag
// and convert without a message box.
TEST_F(WavePlayback, CompressedWaveFilesPlayAfterConversion) {
    struct Case {
        const char* encoder;
        int rate;
        double lateStart_ms;  // the encoder's own delay
    };
    for (const Case& c :
         {Case{"adpcm_ima_wav", 22050, 0}, Case{"adpcm_ms", 22050, 0}, Case{"pcm_mulaw", 8000, 0},
          Case{"pcm_alaw", 11025, 0}, Case{"libmp3lame", 22050, 60}}) {
        SCOPED_TRACE(c.encoder);
        SoundRun run;
        std::vector<std::int16_t> tone =
            tools::sineTone(440, c.rate, 1, static_cast<std::size_t>(c.rate / 2));
        std::string error;
        // The folder has to exist before the encoder opens its file in it; writeSoundFile is given
        // only the path.
        std::filesystem::create_directories(run.game.root() / "wave");
        ASSERT_TRUE(platform::writeSoundFile(run.game.root() / "wave" / "c.wav", c.encoder, tone, 1,
                                             c.rate, error))
            << error;
        run.run("mark play\n call wave \"c\" 0 0 0 0\n call wait 800\n");
        double play = run.mark("play");
        EXPECT_TRUE(run.shownBoxes().empty());
        // The window begins at 100 ms, past the latest start allowed for any of the encoders.
        EXPECT_NEAR(run.audio.frequency(play + 100, play + 450), 440, 10);
        EXPECT_NEAR(run.audio.rms(play + 100, play + 450), kToneRms, 0.05);
        ASSERT_TRUE(run.audio.onset_ms(0, 0.05));
        // Centre and tolerance together give the range from play - 5 to play + lateStart + 5: for
        // 60 ms that is play + 30 with a margin of 35, for 0 it is play with a margin of 5.
        EXPECT_NEAR(*run.audio.onset_ms(0, 0.05), play + c.lateStart_ms / 2,
                    c.lateStart_ms / 2 + 5);
        EXPECT_NEAR(*run.audio.lastSound_ms(0.05), play + 500, 60);
    }
}

// Samples of another kind than 8- and 16-bit PCM, little-endian.
std::vector<std::uint8_t> wideBytes(std::span<const std::int16_t> samples, int bits, bool real) {
    std::vector<std::uint8_t> out;
    // Writes the lowest byte first whatever the machine's own order, and drops what lies above the
    // given count of bytes.
    auto put = [&](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (std::int16_t s : samples) {
        if (!real) {
            // The sample moves into the top 16 bits, which keeps its loudness: 16384 at 24 bits
            // becomes 0x400000, stored as 00 00 40. Widening through a signed type first keeps
            // negative samples negative: -1 becomes 00 FF FF.
            put(static_cast<std::uint64_t>(static_cast<std::int64_t>(s)) << (bits - 16), bits / 8);
        } else if (bits == 32) {
            // Full scale is 1.0 for floating point, so 16384 becomes 0.5, the same level as in the
            // integer formats.
            float f = s / 32768.0f;
            std::uint32_t v;
            // Copies the bit pattern; a cast to an integer would convert the value and lose the
            // fraction.
            std::memcpy(&v, &f, 4);
            put(v, 4);
        } else {
            double d = s / 32768.0;
            std::uint64_t v;
            std::memcpy(&v, &d, 8);
            put(v, 8);
        }
    }
    return out;
}

// Extensible files name their format by the SubFormat GUID: PCM of any
// depth, floating point and the compressed formats all play.
TEST_F(WavePlayback, ExtensibleFilesPlayAsTheFormatTheirSubFormatNames) {
    struct Case {
        const char* what;
        std::uint16_t tag;
        int rate, channels, bits;
        double rms;  // of the tone heard; 0: only audible (a downmix)
    };
    const Case cases[] = {
        {"PCM 16 bits stereo", 1, 22050, 2, 16, kToneRms},
        {"PCM 8 bits mono", 1, 11025, 1, 8, kToneRms},
        {"PCM 24 bits mono", 1, 48000, 1, 24, kToneRms},
        {"PCM 32 bits stereo", 1, 44100, 2, 32, kToneRms},
        {"PCM 16 bits, six channels", 1, 44100, 6, 16, 0},
        {"float 32 bits stereo", 3, 48000, 2, 32, kToneRms},
        {"float 64 bits mono", 3, 22050, 1, 64, kToneRms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int16_t> tone =
            tools::sineTone(440, c.rate, c.channels, static_cast<std::size_t>(c.rate / 2));
        platform::WaveFormat plain = tools::pcmFormat(c.rate, c.channels, c.bits);
        // Rate, block and depth fields stay as computed for PCM of this width, which also fits
        // floating point; only the tag differs.
        plain.formatTag = c.tag;
        // Only integer samples of 8 and 16 bits go through pcmBytes. The tag is part of the test
        // because it, and not the depth, separates 32-bit integers from 32-bit floats.
        std::vector<std::uint8_t> data = c.bits <= 16 && c.tag == 1
                                             ? tools::pcmBytes(tone, c.bits)
                                             : wideBytes(tone, c.bits, c.tag == 3);
        SoundRun run;
        run.game.writeFile("wave/x.wav",
                           tools::encodeWaveFile(tools::extensibleFormat(plain), data));
        run.run("mark play\n call wave \"x\" 0 0 0 0\n call wait 700\n");
        double play = run.mark("play");
        EXPECT_TRUE(run.shownBoxes().empty());
        EXPECT_NEAR(run.audio.frequency(play + 20, play + 480), 440, 10);
        // How six channels are weighted in the downmix is left open, so for them only a clearly
        // audible level is asked for.
        if (c.rms > 0) {
            EXPECT_NEAR(run.audio.rms(play + 20, play + 480, 1), c.rms, 0.03);
        } else {
            EXPECT_GT(run.audio.rms(play + 20, play + 480, 1), 0.1);
        }
        ASSERT_TRUE(run.audio.lastSound_ms(0.05));
        EXPECT_NEAR(*run.audio.lastSound_ms(0.05), play + 500, 5);
    }
}

// Encodes a mu-law file, takes it apart and wraps the same data in an extensible block twice, once
// with its true tag and once with a foreign one. The two files differ only in that tag, so a
// difference in sound comes from it.
TEST_F(WavePlayback, ExtensibleCompressedDataIsConvertedAndAnUnknownSubFormatIsSilent) {
    std::vector<std::int16_t> tone = tools::sineTone(440, 8000, 1, 4000);
    // Outside the wave folder: this file is only the source of format and data, the game plays
    // wave/x.wav.
    std::filesystem::path made = sound.game.root() / "mulaw.wav";
    std::string error;
    ASSERT_TRUE(platform::writeSoundFile(made, "pcm_mulaw", tone, 1, 8000, error)) << error;
    std::optional<std::vector<std::uint8_t>> file = platform::readWholeFile(made);
    ASSERT_TRUE(file);
    WaveImage image = readWaveImage(*file);
    ASSERT_EQ(image.format.formatTag, 7);
    std::vector<std::uint8_t> data(image.data.begin(), image.data.end());
    platform::WaveFormat unknown = tools::extensibleFormat(image.format);
    // The tag's two bytes are little-endian at the start of the GUID. The other 14 stay, so the
    // GUID still names a tag, just an unknown one.
    unknown.extra[6] = 0x34;  // the SubFormat's tag: 0x1234, no format anybody decodes
    unknown.extra[7] = 0x12;
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "mu-law" : "unknown");
        SoundRun run;
        run.game.writeFile(
            "wave/x.wav",
            tools::encodeWaveFile(known ? tools::extensibleFormat(image.format) : unknown, data));
        run.run("mark play\n call wave \"x\" 0 0 0 0\n call wait 700\n");
        double play = run.mark("play");
        // Holds for both cases: an unknown format is passed over in silence, without a box.
        EXPECT_TRUE(run.shownBoxes().empty());
        if (known) {
            EXPECT_NEAR(run.audio.frequency(play + 20, play + 480), 440, 10);
            EXPECT_NEAR(run.audio.rms(play + 20, play + 480), kToneRms, 0.05);
            ASSERT_TRUE(run.audio.lastSound_ms(0.05));
            EXPECT_NEAR(*run.audio.lastSound_ms(0.05), play + 500, 5);
        } else {
            EXPECT_FALSE(run.audio.onset_ms(0, 1e-4));
        }
    }
}

// Damaged files: the messages of the direct channel's buffer errors, one box
// for a file the sound code cannot take as it is, and never noise.
TEST_F(WavePlayback, DamagedFilesGetTheirMessageAndNoNoise) {
    std::vector<std::uint8_t> good = toneWave(440, 44100, 1, 16, kFrames300ms);
    // Overwrites bytes of a copy at a fixed offset and leaves the length alone. In this 44-byte
    // header the fmt tag is at 12, the rate at 24, the block align at 32, the depth at 34 and the
    // data length at 40.
    auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        std::vector<std::uint8_t> file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        return file;
    };
    std::vector<std::uint8_t> noData = good;
    // Ends the file right behind the fmt block, before the data tag.
    noData.resize(36);
    platform::WaveFormat odd = tools::pcmFormat(22050, 1, 16);
    odd.formatTag = 0x1234;
    // Mu-law at over a gigahertz: no converter is set up for such a rate (its
    // filter alone took seconds to make).
    platform::WaveFormat fast = tools::pcmFormat(8000, 1, 8);
    fast.formatTag = 7;
    fast.samplesPerSec = 0x46464952;
    const std::string damaged = "box\twarning\tＷＡＶＥ再生\tファイル｢wave\\\\x.wav｣が壊れています";
    // The direct channel says so at each play; a slot play falls back silently.
    const std::string invalid =
        "box\tplain\tDirectSoundのエラー(3)\tサウンドバッファが作れません(80070057)";
    const std::string compressedInvalid =
        "box\tplain\tDirectSoundのエラー(2)\tサウンドバッファが作れません(80070057)";
    const std::string badFormat =
        "box\tplain\tDirectSoundのエラー(3)\tサウンドバッファが作れません(88780064)";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        std::vector<std::string> boxes;
        bool sounds;
    };
    // A file found damaged gets one box for the whole script, though it is used three times. A
    // buffer error comes twice, once for each direct play. The data length is set to 26476 where
    // 26460 bytes follow, 16 too many: that file is reported and still plays what it has. The
    // unknown compressed format gives neither box nor sound.
    const Case cases[] = {
        {"no fmt", with(12, {'f', 'm', 'T', ' '}), {damaged}, false},
        {"no data", noData, {damaged}, false},
        {"data length past the end", with(40, {0x6C, 0x67, 0, 0}), {damaged}, true},
        {"zero rate", with(24, {0, 0, 0, 0}), {invalid, invalid}, false},
        {"zero block align", with(32, {0, 0}), {invalid, invalid}, false},
        {"24 bits", with(34, {24, 0}), {badFormat, badFormat}, false},
        {"an unknown compressed format",
         tools::encodeWaveFile(odd, std::vector<std::uint8_t>(4000, 7)),
         {},
         false},
        {"a compressed format at over a gigahertz",
         tools::encodeWaveFile(fast, std::vector<std::uint8_t>(800, 0x55)),
         {compressedInvalid, compressedInvalid},
         false},
        {"nothing at all", {}, {damaged}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundRun run;
        run.game.writeFile("wave/x.wav", c.file);
        // Played twice directly and once from a slot.
        run.run(R"(
            call wave "x" 0 0 0 0
            call wait 100
            call wave "x" 0 0 0 0
            push $0
            call waveload "x"
            assign
            call waveplay $0 0 0 0 0
            call wait 400
        )");
        // Compares the whole list, so an extra, repeated or reordered box fails as well.
        EXPECT_EQ(run.shownBoxes(), c.boxes);
        EXPECT_EQ(run.audio.onset_ms(0, 1e-4).has_value(), c.sounds);
    }
}

// A string names a file and void stands for stopping, as in the single-voice test; the number 12
// is neither and brings a warning about the name, not one about a file that cannot be read.
TEST_F(WavePlayback, ANameThatIsNeitherStringNorVoidIsRefused) {
    run("call wave 12 0 0 0 0\n call wait 100\n");
    EXPECT_EQ(sound.shownBoxes(),
              std::vector<std::string>{"box\twarning\tＷＡＶＥ再生\tファイル名がおかしいです"});
}

}  // namespace
}  // namespace korvex
