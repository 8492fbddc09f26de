// The encoders of korvex-pic against the runtime's decoders: every picture
// must come back exactly, pixel for pixel.
#include <gtest/gtest.h>

#include <random>

#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/fc_decoder.h"
#include "graphics/pictures/fd_decoder.h"
#include "graphics/pictures/picture_kind.h"
#include "tools/pic/fc_encoder.h"
#include "tools/pic/fd_encoder.h"
#include "tools/pic/picture_convert.h"
#include "tools/pic/png_file.h"
#include "tools/pic/sample_pictures.h"

namespace korvex::pic {
namespace {

// Built on first use and shared by all decodes in this program.
const BitReaderTables& tables() {
    static const BitReaderTables t;
    return t;
}

// Random colours with long and short runs and repeats, and pure blue.
Image noisyPicture(int width, int height, bool alpha, std::uint32_t seed) {
    Image image;
    image.width = width;
    image.height = height;
    image.alpha = alpha;
    // The same seed gives the same picture on each run, so a failing position can be reproduced.
    std::mt19937 random(seed);
    std::uint32_t c = 0;
    for (int i = 0; i < width * height; ++i) {
        // Two of the six outcomes leave `c` alone, which is where the runs come from; several in a
        // row make a longer run.
        switch (random() % 6) {
            case 0: c = random() & 0xFFFFFF; break;
            // Flips at most the two low bits of each channel, so a channel moves by 3 at most:
            // 0x10 may become 0x13.
            case 1: c ^= random() & 0x030303; break;
            case 2: c = 0x0000FF; break;
            case 3:
                // `colours` holds i entries here, so the test keeps `i - width` from going below
                // zero; in the first row the colour simply repeats. Later rows copy the pixel
                // straight above.
                if (image.colours.size() >= std::size_t(width)) c = image.colours[i - width];
                break;
            default: break;  // repeat
        }
        // With alpha, about two pixels in three are opaque and the rest take a random value;
        // without alpha the top byte stays 0.
        std::uint32_t a = alpha ? std::uint32_t(random() % 3 == 0 ? random() & 0xFF : 255) : 0;
        // A colour copied from the row above still carries its alpha, so it is masked off before
        // the new alpha is put in.
        image.colours.push_back((c & 0xFFFFFF) | a << 24);
    }
    return image;
}

// Eight pictures. Besides ordinary sizes there are a single pixel and strips one or two pixels
// wide, where references to neighbouring pixels or rows soon run into the picture's edges.
std::vector<Image> truePictures() {
    std::vector<Image> out;
    out.push_back(samplePicture({320, 240, false, 3, 1}));
    out.push_back(samplePicture({200, 150, true, 3, 2}));
    out.push_back(samplePicture({1, 1, false, 0, 3}));
    out.push_back(samplePicture({1, 37, true, 50, 4}));
    out.push_back(samplePicture({53, 1, false, 50, 5}));
    out.push_back(noisyPicture(31, 17, false, 6));
    out.push_back(noisyPicture(64, 64, true, 7));
    out.push_back(noisyPicture(2, 300, false, 8));
    return out;
}

// Compares in the order bottomUp gives, so the position in a failure message counts in that order
// and not from the top row.
void expectSamePixels(const PictureArray& decoded, const Image& image, bool alpha) {
    // These stop the helper before the loop indexes `pixels`, which needs the array to exist and
    // have the expected size.
    ASSERT_TRUE(decoded.pixels);
    ASSERT_EQ(decoded.width, image.width);
    ASSERT_EQ(decoded.height, image.height);
    ASSERT_TRUE(decoded.complete());
    std::vector<std::uint32_t> expected = bottomUp(image);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Without alpha the decoder must leave the top byte 0; with alpha all 32 bits are
        // compared.
        const std::uint32_t want = alpha ? expected[i] : expected[i] & 0xFFFFFF;
        ASSERT_EQ(decoded.pixels[i], want)
            << "position " << i << " of " << image.width << "x" << image.height;
    }
}

// Runs 8 pictures x 3 row modes x 2 check settings, 48 files in all.
TEST(PictureRoundTrip, FcReproducesEveryPixelInEachForm) {
    for (const Image& image : truePictures()) {
        for (DifferenceRows rows :
             {DifferenceRows::off, DifferenceRows::on, DifferenceRows::smaller}) {
            for (bool check : {false, true}) {
                std::vector<std::uint8_t> file = encodeFc(image, {check, rows});
                ASSERT_EQ(pictureKind(file), PictureKind::fc);
                EXPECT_EQ(hasFcCheckByte(file), check);
                // A file without a check byte must report no match, rather than pass for lack of
                // anything to compare.
                EXPECT_EQ(fcCheckByteMatches(file), check);
                expectSamePixels(decodeFc(tables(), file), image, image.alpha);
            }
        }
    }
}

TEST(PictureRoundTrip, FdReproducesEveryPixel) {
    for (const Image& image : truePictures()) {
        // Both settings may give different files but must decode to the same pixels.
        for (int chain : {0, 16}) {
            std::vector<std::uint8_t> file = encodeFd(image, {chain});
            ASSERT_EQ(pictureKind(file), PictureKind::fd);
            expectSamePixels(decodeFd(tables(), file), image, image.alpha);
        }
    }
}

// Every kind written by writePicture reads back through the runtime's loader
// (readPicture draws into a frame) as the same picture.
TEST(PictureRoundTrip, EveryFormatReadsBackThroughTheLoader) {
    const Image truth = samplePicture({97, 61, false, 5, 9});
    const Image withAlpha = samplePicture({97, 61, true, 5, 10});
    const Image indexedImage = sampleIndexedPicture(83, 45, 11);
    // Points at the pictures above, which outlive the list of cases.
    struct Case {
        const Image* image;
        WriteOptions options;
    };
    std::vector<Case> cases;
    // Makes six cases: three formats, each with and without alpha.
    for (Format f : {Format::fc, Format::fd, Format::png}) {
        WriteOptions o;
        o.format = f;
        cases.push_back({&truth, o});
        cases.push_back({&withAlpha, o});
    }
    // A 24-bit pixel has no room for alpha, so the picture with alpha goes with 32 bits.
    for (int bits : {24, 32}) {
        WriteOptions o;
        o.format = Format::bmp;
        o.bmpBits = bits;
        cases.push_back({bits == 24 ? &truth : &withAlpha, o});
    }
    // Three indexed cases bring the total to eleven.
    for (Format f : {Format::bmp, Format::p8, Format::png}) {
        WriteOptions o;
        o.format = f;
        cases.push_back({&indexedImage, o});
    }
    for (const Case& c : cases) {
        std::string error;
        auto file = writePicture(*c.image, c.options, error);
        ASSERT_TRUE(file) << error;
        auto back = readPicture(*file, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->indexed, c.image->indexed);
        EXPECT_EQ(back->alpha, c.image->alpha);
        // For indexed pictures the indices and the palette must both match, so a reordered palette
        // fails even if it looks the same.
        if (c.image->indexed) {
            EXPECT_EQ(back->indices, c.image->indices);
            EXPECT_EQ(back->palette, c.image->palette);
        } else {
            EXPECT_EQ(back->colours, c.image->colours);
        }
    }
}

// The picture has 1600 pixels, most of them from random changes, and needs more than 256 colours.
// The write must fail with an error that names the limit.
TEST(PictureRoundTrip, EightBitFormatsNeedAtMost256Colours) {
    Image image = noisyPicture(40, 40, false, 12);
    WriteOptions o;
    o.format = Format::p8;
    std::string error;
    EXPECT_FALSE(writePicture(image, o, error));
    EXPECT_NE(error.find("256"), std::string::npos);
    // A few colours are turned into an indexed picture.
    Image few = samplePicture({30, 20, false, 0, 13});
    auto file = writePicture(few, o, error);
    ASSERT_TRUE(file) << error;
    auto back = readPicture(*file, error);
    ASSERT_TRUE(back);
    // Compares colours after expanding the palette, so the order in which the writer filled it
    // does not matter.
    EXPECT_EQ(trueColour(*back).colours, few.colours);
}

}  // namespace
}  // namespace korvex::pic
