// The audio dump's file: a complete WAVE file after every stretch of
// writing, samples held to 16 bits, and the clock-paced output that feeds it.
#include <gtest/gtest.h>

#include "media/audio_output.h"
#include "media/wave_dump.h"
#include "support/audio_dump.h"

namespace korvex {
namespace {

TEST(WaveDump, TheFileIsCompleteWhileWritingAndAfterClosing) {
    testing::TempGame folder;
    std::filesystem::path file = folder.root() / "d.wav";
    WaveDump dump;
    std::string error;
    ASSERT_TRUE(dump.open(file, error)) << error;
    ASSERT_TRUE(testing::readDump(file));  // empty but whole
    std::vector<float> frames(2 * 30000, 0.25f);
    dump.write(frames.data(), 30000);  // past half a second: the header is brought up to date
    std::optional<testing::DumpedAudio> during = testing::readDump(file);
    ASSERT_TRUE(during);
    EXPECT_EQ(during->frames(), 30000u);
    dump.writeSilence(5);
    dump.close();
    std::optional<testing::DumpedAudio> after = testing::readDump(file);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->frames(), 30005u);
    EXPECT_EQ(after->samples[0], toSample16(0.25f));
    EXPECT_EQ(after->samples.back(), 0);
}

TEST(WaveDump, SamplesAreHeldToSixteenBits) {
    EXPECT_EQ(toSample16(0.0f), 0);
    EXPECT_EQ(toSample16(1.0f), 32767);
    EXPECT_EQ(toSample16(7.5f), 32767);
    EXPECT_EQ(toSample16(-1.0f), -32767);
    EXPECT_EQ(toSample16(-3.0f), -32767);
    EXPECT_EQ(toSample16(0.5f), 16384);
}

TEST(WaveDump, AFileThatCannotBeMadeSaysWhy) {
    WaveDump dump;
    std::string error;
    EXPECT_FALSE(dump.open("/nonexistent/folder/d.wav", error));
    EXPECT_FALSE(error.empty());
    dump.write(nullptr, 0);
}

// Without a device the game clock paces the mix: sample k is game time
// k / 44100 s, and a change lands on the sample of its game time.
TEST(AudioOutput, TheGameClockPacesTheMixFromGameTimeZero) {
    testing::TempGame folder;
    std::filesystem::path file = folder.root() / "d.wav";
    Mixer mixer;
    AudioOutput output(mixer, nullptr);
    std::string error;
    ASSERT_TRUE(output.dumpTo(file, error));
    output.start(200);
    {
        auto hold = output.changeAt(1000);
        auto sound = std::make_shared<Sound>();
        sound->channels = 1;
        sound->samples.assign(441, 16384);
        mixer.play(sound, {}, false);
    }
    output.advanceTo(990);  // time does not go back
    output.finish(2000);
    std::optional<testing::DumpedAudio> audio = testing::readDump(file);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->frames(), 88200u);
    EXPECT_EQ(audio->samples[2 * 44099], 0);
    EXPECT_EQ(audio->samples[2 * 44100], toSample16(0.5f));
    EXPECT_EQ(audio->samples[2 * 44540 + 1], toSample16(0.5f));
    EXPECT_EQ(audio->samples[2 * 44541], 0);
}

}  // namespace
}  // namespace korvex
