// Resampling to the output rate keeps every sound, however short, exactly as
// long as it was; compressed data that no decoder knows is refused with a
// reason.
#include <gtest/gtest.h>

#include "media/wave_file.h"
#include "platform/audio_decoding.h"
#include "platform/game_folder.h"
#include "platform/media_encoding.h"
#include "support/test_game.h"

namespace korvex::platform {
namespace {

TEST(Resampling, OutputIsAsLongAsTheInputWasAtAnyRate) {
    struct Case {
        std::size_t frames;
        int rate, channels;
        std::size_t expected;
    };
    for (const Case& c :
         {Case{1, 11025, 1, 4}, Case{17, 11025, 2, 68}, Case{22050, 22050, 1, 44100},
          Case{1000, 48000, 2, 919}, Case{3, 44100, 1, 3}}) {
        std::vector<std::int16_t> samples(c.frames * c.channels, 8000);
        DecodedSound out = resampleToOutputRate(samples, c.channels, c.rate);
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.frames(), c.expected) << c.frames << " frames at " << c.rate;
    }
    // A steady level stays that level through the filter.
    std::vector<std::int16_t> steady(11025, 8000);
    DecodedSound out = resampleToOutputRate(steady, 1, 11025);
    EXPECT_NEAR(out.samples[22050], 8000, 40);
}

TEST(CompressedWave, AFormatNoDecoderKnowsIsRefusedWithAReason) {
    WaveFormat format;
    format.formatTag = 0x7777;
    format.channels = 1;
    format.samplesPerSec = 8000;
    format.blockAlign = 1;
    std::vector<std::uint8_t> data(100, 1);
    std::string error;
    EXPECT_FALSE(decodeCompressedWave(format, data, 1 << 20, error));
    EXPECT_EQ(error, "no decoder for WAVE format 0x7777");
    format.formatTag = 7;  // mu-law
    format.samplesPerSec = 0;
    EXPECT_FALSE(decodeCompressedWave(format, data, 1 << 20, error));
    format.samplesPerSec = 8000;
    std::optional<DecodedSound> decoded = decodeCompressedWave(format, data, 1 << 20, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->frames(), 552u);  // 100 frames at 8000 Hz, rounded up
}

// Found by fuzzing WAVE files: MP3 data whose frames switch from two
// channels to one made the converter read a second channel that was not
// there. Frames unlike the first are skipped; the rest decodes.
TEST(CompressedWave, FramesThatSwitchChannelsAreSkipped) {
    testing::TempGame folder;
    auto mp3Wave = [&](int channels) {
        std::vector<std::int16_t> tone(static_cast<std::size_t>(8000 * channels / 4), 3000);
        std::string error;
        std::filesystem::path file = folder.root() / (std::to_string(channels) + ".wav");
        EXPECT_TRUE(writeSoundFile(file, "libmp3lame", tone, channels, 8000, error)) << error;
        return readWholeFile(file).value_or(std::vector<std::uint8_t>{});
    };
    std::vector<std::uint8_t> stereo = mp3Wave(2), mono = mp3Wave(1);
    WaveImage first = readWaveImage(stereo), second = readWaveImage(mono);
    ASSERT_TRUE(first.hasData && second.hasData);
    std::vector<std::uint8_t> data(first.data.begin(), first.data.end());
    data.insert(data.end(), second.data.begin(), second.data.end());
    std::string error;
    std::optional<DecodedSound> both = decodeCompressedWave(first.format, data, 1 << 20, error);
    std::optional<DecodedSound> alone =
        decodeCompressedWave(first.format, first.data, 1 << 20, error);
    ASSERT_TRUE(both && alone) << error;
    EXPECT_EQ(both->channels, 2);
    EXPECT_GE(both->frames(), alone->frames());
}

}  // namespace
}  // namespace korvex::platform
