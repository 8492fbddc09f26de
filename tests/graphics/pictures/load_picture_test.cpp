// LoadPicture from the game's pic folder: the file checks and messages, the
// kind test, clipping, and damaged or truncated files of every kind.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/graphics.h"
#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/load_picture.h"
#include "graphics/pictures/picture_kind.h"
#include "graphics/pixels.h"
#include "platform/text_encoding.h"
#include "support/test_game.h"
#include "tools/pic/bmp_writer.h"
#include "tools/pic/fc_encoder.h"
#include "tools/pic/p8_encoder.h"
#include "tools/pic/sample_pictures.h"

namespace korvex {
namespace {

using testing::boxes;

using testing::TempGame;
using testing::TestRuntime;

// Used by the tests that call drawPicture directly; the tables are const, so one set serves them
// all without carrying state from test to test.
const BitReaderTables kTables;

// A game whose autoexec makes frame 0 (16 x 8, 32 bits, filled with
// 0x010101) and then runs `script`.
// A 16 x 8 32-bit frame 0 filled with 0x010101, then the script.
struct Game : testing::GameRun {
    // 65793 is 0x010101 in decimal. A test that reads this colour back knows that the loader left
    // the pixel alone.
    std::vector<std::string> run(const std::string& script) {
        return GameRun::run("call frame 16 8 32 2\ncall fill 0 0 0 16 8 65793\n" + script);
    }
    // Frame 0 exists only once the script has made it, and the pointer is not tested here, so call
    // this after run().
    Frame& frame() { return *graphics().frames.get(0); }
};

// Both dimensions must be set before size() is asked how many colours to assign.
pic::Image solid(int width, int height, std::uint32_t colour) {
    pic::Image image;
    image.width = width;
    image.height = height;
    image.colours.assign(image.size(), colour);
    return image;
}

TEST(LoadPicture, MissingFileWarnsAndKeepsTheLoaderParameters) {
    Game game;
    auto lines = game.run(R"(call bmpload 0 0 0 "nothing" 12 34 2)");
    EXPECT_EQ(boxes(lines),
              std::vector<std::string>{
                  "box\twarning\t絵の読み込み\tファイル「nothing」の読み込みに失敗しました"});
    // The 12 and 34 of the bmpload line reach the frame although no picture was read, so the
    // parameters must be stored whether or not the file opens.
    EXPECT_EQ(game.frame().paletteFirst, 12);
    EXPECT_EQ(game.frame().paletteCount, 34);
    EXPECT_EQ(game.frame().freshLoad, 0);
    EXPECT_EQ(getPixel(game.frame(), 0, 0), 0x010101u);
}

// Three files that differ by a byte or two show what decides the test: "good" has a matching last
// byte, "bad" a wrong one, and "upper" the same wrong one under a kind that has none to check.
TEST(LoadPicture, FcCheckByteIsTestedOnlyForTheLowerCaseForm) {
    std::vector<std::uint8_t> good = pic::encodeFc(solid(16, 8, 0x405060), {true});
    ASSERT_TRUE(hasFcCheckByte(good));
    // A file longer than its 8-byte header holds a stream, so the last byte changed below belongs
    // to neither the size nor the flag.
    ASSERT_GT(good.size(), 8u);
    std::vector<std::uint8_t> bad(good.begin(), good.end() - 1);
    // Flipping one bit guarantees a value other than the right one, whatever the encoder wrote.
    bad.push_back(std::uint8_t(good.back() ^ 1));
    std::vector<std::uint8_t> upper = bad;
    upper[1] = 'C';  // the same bytes as "FC": no test, and the last byte is never read
    Game game;
    game.folder.writeFile("pic/good.bmp", good);
    game.folder.writeFile("pic/bad.bmp", bad);
    game.folder.writeFile("pic/upper.bmp", upper);
    // Each load is followed by a read of pixel (3, 3) into its own variable. The fill with 0
    // before "good" wipes the colour left by "upper", which is the same one; without it the third
    // reading would pass even if "good" drew nothing.
    auto lines = game.run(R"(
        call bmpload 0 0 0 "bad" 0 0 2
        push $0
        call pget 0 3 3
        assign
        call bmpload 0 0 0 "upper" 0 0 2
        push $1
        call pget 0 3 3
        assign
        call fill 0 0 0 16 8 0
        call bmpload 0 0 0 "good" 0 0 2
        push $2
        call pget 0 3 3
        assign
        call title "{$0} {$1} {$2}"
    )");
    EXPECT_EQ(boxes(lines),
              std::vector<std::string>{"box\tplain\t画像展開時のエラー\tデータが壊れています"});
    // 65793 is the untouched fill, so the bad file drew nothing. 4214880 is 0x405060, the colour
    // of the solid picture.
    EXPECT_EQ(testing::titles(lines), std::vector<std::string>{"65793 4214880 4214880"});
}

TEST(LoadPicture, CheckValueOfTinyFilesIsTheSeedAlone) {
    // The 32-bit sum is folded to one byte by XOR of its four bytes; the cast drops the higher
    // bits that the shifts leave.
    const std::uint8_t seed = std::uint8_t(kFcCheckSeed ^ (kFcCheckSeed >> 8) ^
                                           (kFcCheckSeed >> 16) ^ (kFcCheckSeed >> 24));
    // With the last byte left out, 4 bytes leave only 3 to sum, which is less than one 32-bit
    // word, so the seed stays as it is.
    for (std::size_t size = 1; size <= 4; ++size) {
        std::vector<std::uint8_t> file(size, 0x99);
        EXPECT_EQ(fcCheckValue(file), seed) << size;
    }
    // From 5 bytes on the first word counts; the last byte never does.
    std::vector<std::uint8_t> five = {1, 0, 0, 0, 0x77};
    // The bytes 1, 0, 0, 0 add 1 because the word is read low byte first; the 0x77 at the end must
    // not show in the result.
    std::uint32_t sum = kFcCheckSeed + 1;
    EXPECT_EQ(fcCheckValue(five), std::uint8_t(sum ^ (sum >> 8) ^ (sum >> 16) ^ (sum >> 24)));
}

TEST(LoadPicture, UnknownKindsDrawNothingAndSayNothing) {
    Game game;
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end.
    game.folder.writeFile("pic/gif.bmp", std::string("GIF89a\x10\0\x08\0", 10));
    game.folder.writeFile("pic/empty.bmp", std::string());
    // One byte matches the start of an FC or FD name but has no second letter, so the kind test
    // must look at the length before it reads on.
    game.folder.writeFile("pic/one.bmp", std::string("F"));
    auto lines = game.run(R"(
        call bmpload 0 0 0 "gif" 0 0 2
        call bmpload 0 0 0 "empty" 0 0 2
        call bmpload 0 0 0 "one" 0 0 2
    )");
    EXPECT_TRUE(boxes(lines).empty());
    EXPECT_EQ(getPixel(game.frame(), 5, 5), 0x010101u);
}

TEST(LoadPicture, PicturesAreClippedOnEverySide) {
    pic::Image image = pic::samplePicture({16, 8, false, 0, 3});
    const std::vector<std::uint8_t> bmp = pic::encodeBmp(image, 24);
    const std::vector<std::uint8_t> fc = pic::encodeFc(image);
    for (const auto* file : {&bmp, &fc}) {
        // In turn: cut on the left (picture columns 10 to 15 land on frame columns 0 to 5), cut at
        // the top and right, cut to a 4 x 2 corner at the bottom right, and two positions wholly
        // outside, left and below.
        for (auto [x, y] : {std::pair{-10, 0}, {5, -3}, {12, 6}, {-20, 0}, {0, 9}}) {
            Graphics g;
            auto frame = makeFrame(g, 16, 8, 32, kPlacePlainMemory);
            fill(g, *frame, 0, 0, 16, 8, 0x010101);
            drawPicture(kTables, g, *frame, *file, {x, y, 0, 0, 1});
            for (int fy = 0; fy < 8; ++fy) {
                for (int fx = 0; fx < 16; ++fx) {
                    // Goes back from frame to picture coordinates: with x = -10, frame column 0
                    // shows picture column 10.
                    const int px = fx - x, py = fy - y;
                    const bool inside = px >= 0 && px < 16 && py >= 0 && py < 8;
                    const std::uint32_t want =
                        inside ? image.colours[std::size_t(py * 16 + px)] : 0x010101u;
                    ASSERT_EQ(getPixel(*frame, fx, fy), want)
                        << x << "," << y << " at " << fx << "," << fy;
                }
            }
        }
    }
}

// The difference rows are undone from the bottom row up, whatever part is seen.
TEST(LoadPicture, DifferenceRowsShowTheRightColoursWhenTheBottomIsCut) {
    pic::Image image = pic::samplePicture({8, 12, false, 20, 4});
    const std::vector<std::uint8_t> file = pic::encodeFc(image, {false, pic::DifferenceRows::on});
    // Byte 3 is the flag for difference rows. If the encoder had left it 0, the test would pass
    // without undoing any row.
    ASSERT_NE(file[3], 0);
    Graphics g;
    auto frame = makeFrame(g, 8, 5, 32, kPlacePlainMemory);
    // Row 6 is stored as a difference from row 7, and so on down to row 11. A decoder that skipped
    // the unseen rows would give wrong colours in all the seen ones.
    drawPicture(kTables, g, *frame, file, {0, -2, 0, 0, 1});  // rows 2..6 seen, 7..11 cut
    for (int fy = 0; fy < 5; ++fy) {
        for (int fx = 0; fx < 8; ++fx) {
            ASSERT_EQ(getPixel(*frame, fx, fy), image.colours[std::size_t((fy + 2) * 8 + fx)]);
        }
    }
}

TEST(LoadPicture, TruncatedBitmapsDrawTheRowsTheyHold) {
    pic::Image image = pic::samplePicture({6, 4, false, 0, 5});
    std::vector<std::uint8_t> file = pic::encodeBmp(image, 24);
    // Six pixels of 3 bytes make 18, padded to a multiple of 4. The last 10 bytes give three whole
    // pixels and one odd byte, which must not become a fourth. The 54 bytes in front are the
    // headers.
    file.resize(54 + 20 + 20 + 10);  // rows of 20 bytes: two (bottom first), 3 pixels of the third
    Graphics g;
    auto frame = makeFrame(g, 6, 4, 32, kPlacePlainMemory);
    fill(g, *frame, 0, 0, 6, 4, 0x010101);
    drawPicture(kTables, g, *frame, file, {0, 0, 0, 0, 1});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Bitmap rows are stored bottom first, so the two whole rows are y = 3 and y = 2, and
            // the broken one is y = 1.
            const bool held = y >= 2 || (y == 1 && x < 3);
            EXPECT_EQ(getPixel(*frame, x, y),
                      held ? image.colours[std::size_t(y * 6 + x)] : 0x010101u)
                << x << "," << y;
        }
    }
}

TEST(LoadPicture, AbsurdHeadersDrawNothing) {
    Graphics g;
    auto frame = makeFrame(g, 8, 8, 32, kPlacePlainMemory);
    fill(g, *frame, 0, 0, 8, 8, 0x010101);
    // Bytes 4 to 7 give a width and height of 65535 each, which would need over four thousand
    // million pixels.
    std::vector<std::uint8_t> fc = {'F', 'C', 24, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x30, 0x00};
    std::vector<std::uint8_t> fd(16, 0);
    fd[0] = 'F', fd[1] = 'd', fd[4] = fd[5] = fd[6] = fd[7] = 0xFF;
    std::vector<std::uint8_t> bmp = pic::encodeBmp(solid(2, 2, 0x123456), 24);
    bmp[18] = bmp[19] = bmp[20] = 0xFF, bmp[21] = 0x7F;  // width 2^31 - 1
    std::vector<std::uint8_t> upsideDown = pic::encodeBmp(solid(2, 2, 0x123456), 24);
    upsideDown[22] = 0xFE, upsideDown[23] = upsideDown[24] = upsideDown[25] = 0xFF;  // height -2
    for (const auto* file : {&fc, &fd, &upsideDown}) {
        drawPicture(kTables, g, *frame, *file, {0, 0, 0, 0, 1});
        // Pixel (1, 1) lies within even the 2 x 2 picture, so anything drawn from these files at
        // 0, 0 would have a chance to show there.
        EXPECT_EQ(getPixel(*frame, 1, 1), 0x010101u);
    }
    // The huge width fits no row in the file: the first row holds 2 pixels only
    // of the visible 8, which are drawn; nothing else is read.
    drawPicture(kTables, g, *frame, bmp, {0, 0, 0, 0, 1});
    // The picture is two rows high and starts at the top, so frame row 7 must keep the fill.
    EXPECT_EQ(getPixel(*frame, 0, 7), 0x010101u);
}

// ---- 8P ----

std::vector<std::uint8_t> p8File(int width, int height, const std::vector<std::uint8_t>& codes) {
    // Builds a 6-byte header with low bytes first, 256 palette entries of 4 bytes, then the codes,
    // which so begin at byte 1030. The first three bytes of an entry follow different rules, so
    // that swapped channels show.
    std::vector<std::uint8_t> file = {'8',
                                      'P',
                                      std::uint8_t(width),
                                      std::uint8_t(width >> 8),
                                      std::uint8_t(height),
                                      std::uint8_t(height >> 8)};
    for (int i = 0; i < 256; ++i) {
        for (std::uint8_t b :
             {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), std::uint8_t(0)}) {
            file.push_back(b);
        }
    }
    file.insert(file.end(), codes.begin(), codes.end());
    return file;
}

// Takes only the width of each row, top row first, whereas the codes of a file start with the
// bottom row.
std::vector<std::uint8_t> rowsOf(const Frame& f) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < f.height; ++y)
        out.insert(out.end(), f.row(y), f.row(y) + f.width);
    return out;
}

// The top row ends with columns 3 to 5 taken from columns 2 to 4 below, so 0xED shifts the source
// one column to the left: 0xEF, 0xEF, 0xED.
TEST(P8Picture, CodesRepeatAndCopyFromTheRowBelow) {
    // Bottom row: 1, the pixel 0xEF (code with n = 0), 0xEF repeated twice, 0xED and 0xEE
    // as pixels. Top row: 0xEE copies 3 pixels below, 0xED copies 3 shifted by one.
    const std::vector<std::uint8_t> codes = {0x01, 0xEF, 0x00, 0xEF, 0x02, 0xED, 0x00,
                                             0xEE, 0x00, 0xEE, 0x03, 0xED, 0x03};
    Graphics g;
    auto frame = makeFrame(g, 6, 2, 8, kPlacePlainMemory);
    drawPicture(kTables, g, *frame, p8File(6, 2, codes), {0, 0, 0, 0, 1});
    EXPECT_EQ(rowsOf(*frame), (std::vector<std::uint8_t>{0x01, 0xEF, 0xEF, 0xEF, 0xEF, 0xED,  // top
                                                         0x01, 0xEF, 0xEF, 0xEF, 0xED, 0xEE}));
    // Entry 3 of p8File is 3, 255 - 3 = 252 and 3 / 2 = 1, in the order of the file.
    EXPECT_EQ(frame->palette[3], paletteEntry(3, 252, 1, 0));
}

TEST(P8Picture, DamagedStreamsStopAtTheRowThatBreaks) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> codes;
    };
    // The pictures are 3 x 2. The first two cases break in the bottom row, the others after a
    // whole bottom row of 0x05. A repeat and a shifted copy need a pixel to their left, and a copy
    // needs a row below.
    const Case cases[] = {
        {"a run past the row", {0x05, 0xEF, 0x04, 0x06, 0x06, 0x06}},
        {"a copy in the first row", {0x05, 0xEE, 0x01, 0x06, 0x06}},
        {"a repeat at column 0", {0x05, 0x05, 0x05, 0xEF, 0x01, 0x06, 0x06}},
        {"a shifted copy at column 0", {0x05, 0x05, 0x05, 0xED, 0x01, 0x06, 0x06}},
        {"the file ends inside a code", {0x05, 0x05, 0x05, 0x06, 0xEF}},
        {"the file ends inside a row", {0x05, 0x05, 0x05, 0x06}},
    };
    for (const Case& c : cases) {
        Graphics g;
        auto frame = makeFrame(g, 3, 2, 8, kPlacePlainMemory);
        // 0x33 occurs in none of the codes, so it marks pixels that were never written.
        fill(g, *frame, 0, 0, 3, 2, 0x33);
        drawPicture(kTables, g, *frame, p8File(3, 2, c.codes), {0, 0, 0, 0, 1});
        const std::vector<std::uint8_t> rows = rowsOf(*frame);
        // A second byte of 0x05 means that the bottom row is three plain pixels and complete. In
        // rows, index 3 is the first pixel of that row and index 0 the first of the top row.
        const bool bottomDrawn = c.codes[1] == 0x05;
        EXPECT_EQ(rows[3], bottomDrawn ? 0x05 : 0x33) << c.what;
        // The last two cases have a good 0x06 before the break, yet it must not appear: a row is
        // drawn whole or not at all.
        EXPECT_EQ(rows[0], 0x33) << c.what;  // the broken top row is never drawn
    }
}

TEST(P8Picture, ClipsOnEverySideAndUsesPaletteColoursInTrueColourFrames) {
    pic::Image image = pic::sampleIndexedPicture(7, 5, 6);
    const std::vector<std::uint8_t> file = pic::encode8p(image);
    for (int depth : {8, 32}) {
        // The last position, (6, 4), leaves a single pixel in the bottom right corner.
        for (auto [x, y] : {std::pair{0, 0}, {-3, 2}, {4, -2}, {6, 4}}) {
            Graphics g;
            auto frame = makeFrame(g, 7, 5, depth, kPlacePlainMemory);
            // In an 8-bit frame the fill value is a palette index, in a 32-bit frame a colour.
            fill(g, *frame, 0, 0, 7, 5, depth == 8 ? 0xF1 : 0x010101);
            drawPicture(kTables, g, *frame, file, {x, y, 0, 0, 1});
            for (int fy = 0; fy < 5; ++fy) {
                for (int fx = 0; fx < 7; ++fx) {
                    const int px = fx - x, py = fy - y;
                    const bool inside = px >= 0 && px < 7 && py >= 0 && py < 5;
                    // The 0 outside the picture only avoids reading past the indices; the
                    // background is chosen below.
                    const std::uint8_t index = inside ? image.indices[std::size_t(py * 7 + px)] : 0;
                    // An 8-bit frame is compared through its own palette as it stands after the
                    // drawing, for the background as well. A 32-bit frame must hold the picture's
                    // palette colour without its top byte.
                    std::uint32_t want;
                    if (depth == 8)
                        want = inside ? frame->palette[index] : frame->palette[0xF1];
                    else
                        want = inside ? image.palette[index] & 0xFFFFFF : 0x010101u;
                    ASSERT_EQ(getPixel(*frame, fx, fy), want)
                        << depth << " at " << x << "," << y << ": " << fx << "," << fy;
                }
            }
        }
    }
}

TEST(LoadPicture, DrawingIntoTheBaseFrameMarksTheScreen) {
    Graphics g;
    g.frames.slots[0] = makeFrame(g, 20, 10, 32, kPlacePlainMemory);
    g.baseFrame = 0;
    std::vector<std::pair<int, int>> marks;
    g.markScreenDirty = [&](std::int32_t x, std::int32_t y) { marks.emplace_back(x, y); };
    drawPicture(kTables, g, *g.frames.get(0), pic::encodeFc(solid(6, 4, 0x123456)),
                {-2, 3, 0, 0, 1});
    // The 6 x 4 picture at (-2, 3) shows in columns 0 to 3 and rows 3 to 6. The marks are the
    // first visible corner and then the one just past the last pixel, after clipping.
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{0, 3}, {4, 7}}));
}

}  // namespace
}  // namespace korvex
