// Reading WAVE file images by tag search, and the duration rule.
#include <gtest/gtest.h>

#include <cstring>

#include "media/wave_file.h"
#include "tools/media/wave_writer.h"

namespace korvex {
namespace {

// The odd image keeps the file from byte 12 on, so the fmt and data blocks stay in place, but its
// first 12 bytes hold "JUNK" and a "data" tag with a length of 16. A reader that needs "RIFF"
// would find nothing in it, and one that takes the first "data" would return 16 bytes instead of
// 400.
TEST(WaveFile, TagsAreSearchedNotTheRiffHeaderAndDataOnlyAfterFmt) {
    platform::WaveFormat f = tools::pcmFormat(22050, 2, 16);
    std::vector<std::uint8_t> file = tools::encodeWaveFile(f, std::vector<std::uint8_t>(400, 9));
    // A decoy "data" before the format block and junk in front of everything.
    std::vector<std::uint8_t> odd = {'J', 'U', 'N', 'K', 'd', 'a', 't', 'a', 0x10, 0, 0, 0};
    odd.resize(file.size());
    std::copy(file.begin() + 12, file.end(), odd.begin() + 12);
    for (const auto& image : {file, odd}) {
        WaveImage w = readWaveImage(image);
        ASSERT_TRUE(w.hasFormat && w.hasData);
        EXPECT_EQ(w.format.formatTag, 1);
        EXPECT_EQ(w.format.channels, 2);
        EXPECT_EQ(w.format.samplesPerSec, 22050u);
        // 22050 frames of 2 channels x 2 bytes each.
        EXPECT_EQ(w.format.avgBytesPerSec, 88200u);
        EXPECT_EQ(w.format.blockAlign, 4);
        EXPECT_EQ(w.format.bitsPerSample, 16);
        EXPECT_EQ(w.data.size(), 400u);
        EXPECT_EQ(w.data[0], 9);
        EXPECT_FALSE(w.truncated());
    }
}

TEST(WaveFile, CompressedFormatsCarryTheirExtraBytes) {
    platform::WaveFormat f = tools::pcmFormat(22050, 1, 4);
    f.formatTag = 0x11;
    f.extra = {0xF9, 0x01};
    // The extra bytes lie between the format fields and the data tag, so they have to come back
    // whole and in order without shifting the search for the data.
    WaveImage w = readWaveImage(tools::encodeWaveFile(f, std::vector<std::uint8_t>(256)));
    EXPECT_EQ(w.format.formatTag, 0x11);
    EXPECT_EQ(w.format.extra, f.extra);
}

TEST(WaveFile, MissingOrCutTagsAndDataAreReportedNotReadPastTheEnd) {
    std::vector<std::uint8_t> good = tools::toneWave(440, 8000, 1, 8, 100);
    struct Case {
        const char* what;
        std::size_t keep;  // bytes of the good file kept
        bool format, data;
        std::size_t dataBytes;
    };
    // The good file has 144 bytes: 12 of RIFF header, 24 of fmt block, 8 of data tag and length,
    // then 100 samples of one byte. Keeping 104 leaves 60 samples, 42 splits the length field, and
    // 30 stops inside the format fields, which then count as no format at all.
    const Case cases[] = {
        {"whole", good.size(), true, true, 100},
        {"data cut short", good.size() - 40, true, true, 60},
        {"data length field cut", 42, true, false, 0},
        {"no data tag", 36, true, false, 0},
        {"format fields cut", 30, false, false, 0},
        {"no fmt tag", 12, false, false, 0},
        {"nothing", 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file(good.begin(),
                                       good.begin() + static_cast<std::ptrdiff_t>(c.keep));
        WaveImage w = readWaveImage(file);
        EXPECT_EQ(w.hasFormat, c.format);
        EXPECT_EQ(w.hasData, c.data);
        EXPECT_EQ(w.data.size(), c.dataBytes);
        if (c.data) {
            // The declared length is the header's own figure: it stays 100 for the cut file too,
            // where only 60 bytes are left to read.
            EXPECT_EQ(w.declaredLength, 100u);
        }
    }
}

TEST(WaveFile, AnExtensibleBlockStandsForTheFormatItsSubFormatNames) {
    platform::WaveFormat pcm = tools::pcmFormat(22050, 2, 16);
    platform::WaveFormat adpcm = tools::pcmFormat(22050, 1, 4);
    adpcm.formatTag = 2;
    adpcm.extra = {0xF4, 0x01, 0x07, 0x00};
    // Read back from a file, so that the block's bytes are what is parsed.
    auto read = [](const platform::WaveFormat& f) {
        return readWaveImage(tools::encodeWaveFile(f, std::vector<std::uint8_t>(64))).format;
    };
    platform::WaveFormat foreign = tools::extensibleFormat(pcm);
    foreign.extra[21] ^= 1;  // the GUID's last byte: no tag GUID
    platform::WaveFormat wideTag = tools::extensibleFormat(pcm);
    // The GUID starts at extra byte 6 and its first field is little-endian, so byte 8 makes the
    // field 0x10001, which does not fit a 16-bit tag.
    wideTag.extra[8] = 1;  // a first field past 16 bits
    platform::WaveFormat shortBlock = tools::extensibleFormat(pcm);
    // One byte less than the 2 + 4 + 16 of a full extension, so the GUID lacks its end.
    shortBlock.extra.resize(21);
    struct Case {
        const char* what;
        platform::WaveFormat block;
        std::uint16_t tag;
        std::vector<std::uint8_t> extra;
    };
    const Case cases[] = {
        {"PCM", tools::extensibleFormat(pcm), 1, {}},
        {"MS ADPCM with its own extra bytes", tools::extensibleFormat(adpcm), 2, adpcm.extra},
        {"another GUID", foreign, 0xFFFE, foreign.extra},
        {"a GUID whose first field is no tag", wideTag, 0xFFFE, wideTag.extra},
        {"fewer than 22 extra bytes", shortBlock, 0xFFFE, shortBlock.extra},
        {"a plain block", adpcm, 2, adpcm.extra},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A recognised GUID gives its tag and leaves only the extra bytes behind the first 22. In
        // the other cases the block must come back as it was, with tag 0xFFFE and its extra bytes
        // untouched.
        platform::WaveFormat plain = plainFormat(read(c.block));
        EXPECT_EQ(plain.formatTag, c.tag);
        EXPECT_EQ(plain.extra, c.extra);
        EXPECT_EQ(plain.channels, c.block.channels);
        EXPECT_EQ(plain.samplesPerSec, 22050u);
        EXPECT_EQ(plain.bitsPerSample, c.block.bitsPerSample);
    }
}

TEST(WaveFile, DurationIsFileSizeTimes1000OverTheAverageRate) {
    auto withRate = [](std::size_t size, std::uint32_t perSecond) {
        platform::WaveFormat f = tools::pcmFormat(44100, 1, 8);
        f.avgBytesPerSec = perSecond;
        std::vector<std::uint8_t> file = tools::encodeWaveFile(f, {});
        // The size counts the header as well. The data block is empty, so the result can only come
        // from the file's size and the rate field.
        file.resize(size, 0);
        return waveDuration_ms(file);
    };
    EXPECT_EQ(withRate(44100, 44100), 1000);
    EXPECT_EQ(withRate(44100, 88200), 500);
    EXPECT_EQ(withRate(1000, 3), 333333);            // truncated
    EXPECT_EQ(withRate(3'000'000, 176400), 17006);   // past 2 MB: no 32-bit overflow
    EXPECT_EQ(withRate(100, 0), 0);                  // no division by zero
    EXPECT_EQ(withRate(100, 0xFFFFFFFFu), -100000);  // the average is a signed number
    // Without a format block there is no rate: the answer is no value, unlike the 0 for a rate of
    // zero.
    EXPECT_EQ(waveDuration_ms(std::vector<std::uint8_t>(12, 'R')), std::nullopt);
}

}  // namespace
}  // namespace korvex
