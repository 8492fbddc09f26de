// CD audio from ripped track files in the disc's root: which names count as
// tracks, and tracks heard through the audio dump as they play, stop, repeat
// and go missing.
#include <gtest/gtest.h>

#include "media/cd_tracks.h"
#include "platform/game_folder.h"
#include "platform/media_encoding.h"
#include "support/audio_dump.h"
#include "tools/media/wave_writer.h"

namespace korvex {
namespace {

using testing::SoundRun;

// The table fixes the rule for names: case is ignored, text may stand before "track", and a space,
// underscore or hyphen may separate it from the number. 99 is accepted while 0 and 100 are not.
// The last extension decides, so "track02.cdda.wav" counts and "Track02.wav.bak" does not.
TEST(CdTracks, ANumberAfterTrackInAFileOfAKnownKindNamesATrack) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> track;
    };
    const Case cases[] = {
        {"Track02.wav", 2},
        {"track02.cdda.wav", 2},
        {"Track 02.flac", 2},
        {"TRACK_7.OGG", 7},
        {"track-12.mp3", 12},
        {"Halvoran Track 03.ogg", 3},
        {"track99.wav", 99},
        {"track100.wav", std::nullopt},
        {"track00.wav", std::nullopt},
        {"track.wav", std::nullopt},
        {"Track02.txt", std::nullopt},
        {"Track02.wav.bak", std::nullopt},
        {"02.wav", std::nullopt},
        {".wav", std::nullopt},
        {"trackwav", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trackNumberOf(c.name), c.track) << c.name;
    }
}

TEST(CdTracks, TheDiscHasAsManyTracksAsTheHighestNumberAndTheFirstNameWins) {
    testing::TempGame disc;
    // Two files claim track 2, and numbers 3 and 4 are left as a gap. The map gets no entries for
    // the gap, so its size is 2 while its highest key is 5.
    for (const char* name : {"Track02.wav", "track02.flac", "Track 05.ogg", "readme.txt"})
        disc.writeFile(name, "x");
    std::map<std::int32_t, std::filesystem::path> tracks = findCdTracks(disc.root());
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks.rbegin()->first, 5);
    // Track02.wav is written first and also comes first in byte order, "T" before "t"; with case
    // ignored, the .flac name would sort ahead.
    EXPECT_EQ(tracks.at(2).filename(), "Track02.wav");
    EXPECT_TRUE(findCdTracks(disc.root() / "none").empty());
}

class CdAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // Track 2 a 300 ms tone as a WAVE file, track 3 a 200 ms one as FLAC.
        disc.writeFile("Halvoran/save/b.txt", "disc");
        // 13230 frames at 44100 Hz last 300 ms, and the 8820 below last 200 ms. The two pitches
        // let a test tell which track is heard.
        disc.writeFile("Track02.wav", tools::toneWave(440, 44100, 2, 16, 13230));
        std::vector<std::int16_t> tone = tools::sineTone(660, 44100, 2, 8820);
        std::string error;
        ASSERT_TRUE(
            platform::writeSoundFile(disc.root() / "track03.flac", "flac", tone, 2, 44100, error))
            << error;
    }
    void run(const std::string& script, bool withDisc = true) {
        // The disc's game folder is Halvoran, one level below the track files, so tracks are found
        // only if the search starts from the disc's root.
        sound.run(script, [&](Runtime& r) {
            if (withDisc) r.engine().files.disc = platform::GameFolder(disc.root() / "Halvoran");
        });
    }
    testing::TempGame disc;
    SoundRun sound;
};

TEST_F(CdAudio, ATrackPlaysOnceOrOverAndOverUntilStopped) {
    run(R"(
        mark once
        call cdplay 2 0
        call wait 600
        mark loop
        call cdplay 3 1
        call wait 700
        mark stop
        call cdstop
        call wait 300
    )");
    double once = sound.mark("once"), loop = sound.mark("loop"), stop = sound.mark("stop");
    EXPECT_NEAR(*sound.audio.onset_ms(once), once, 3);
    EXPECT_NEAR(sound.audio.frequency(once + 10, once + 290), 440, 10);
    EXPECT_LT(sound.audio.rms(once + 303, loop - 2), 1e-4);
    EXPECT_NEAR(sound.audio.frequency(loop + 10, loop + 190), 660, 15);
    // Passes of 200 ms put 450 to 550 ms inside the third one, which spans 400 to 600.
    EXPECT_GT(sound.audio.rms(loop + 450, loop + 550), 0.2);  // the third time round
    EXPECT_LT(sound.audio.rms(stop + 2, stop + 300), 1e-4);
}

TEST_F(CdAudio, TrackNumbersAreTakenModulo256) {
    // 258 mod 256 is 2, hence the 440 Hz tone.
    run("mark play\n call cdplay 258 0\n call wait 400\n");
    EXPECT_NEAR(sound.audio.frequency(sound.mark("play") + 10, sound.mark("play") + 290), 440, 10);
}

TEST_F(CdAudio, WithoutADiscNothingHappens) {
    run("call cdplay 2 1\n call wait 300\n call cdstop\n", false);
    EXPECT_FALSE(sound.audio.onset_ms(0, 1e-4));
    EXPECT_TRUE(sound.shownBoxes().empty());
}

TEST_F(CdAudio, AMissingOrUndecodableTrackIsToldOnceAndLeavesNoDevice) {
    disc.writeFile("Track04.ogg", "not a sound");
    run(R"(
        call cdplay 1 1
        call cdplay 1 0
        call cdplay 4 0
        call cdplay 9 0
        mark play
        call cdplay 2 0
        call wait 400
    )");
    // Track 1 is asked for twice, with and without repeat, yet gives one box. Track 4 exists but
    // fails to decode, and gets the same message as a missing file.
    EXPECT_EQ(sound.shownBoxes(),
              (std::vector<std::string>{"box\twarning\tＣＤ再生\tトラック1の曲が再生できません",
                                        "box\twarning\tＣＤ再生\tトラック4の曲が再生できません",
                                        "box\twarning\tＣＤ再生\tトラック9の曲が再生できません"}));
    // The search starts at 0, so this also shows that the failed plays before the mark made no
    // sound.
    EXPECT_NEAR(*sound.audio.onset_ms(0, 1e-4), sound.mark("play"), 3);
}

TEST_F(CdAudio, ANewPlayClosesTheTrackThatWasPlaying) {
    run(R"(
        call cdplay 2 1
        call wait 100
        mark second
        call cdplay 3 0
        call wait 400
    )");
    double second = sound.mark("second");
    EXPECT_NEAR(sound.audio.frequency(second + 10, second + 190), 660, 15);
    // Track 2 was started with repeat, so if it were still open its tone would be heard here,
    // after track 3's 200 ms.
    EXPECT_LT(sound.audio.rms(second + 203, second + 400), 1e-4);
}

}  // namespace
}  // namespace korvex
