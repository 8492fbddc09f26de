// The FC and FD bitstreams, on hand-made streams whose distinct channel
// values make swapped channels, wrong neighbours and skipped pixels visible.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/fc_decoder.h"
#include "graphics/pictures/fd_decoder.h"
#include "tools/pic/bit_writer.h"

namespace korvex {
namespace {

using pic::BitWriter;
using pic::signedNumber;
using Pixels = std::vector<std::uint32_t>;

const BitReaderTables kTables;

// A file of kind 'C' (FC) or 'D' (FD) with the stream that `write` makes.
std::vector<std::uint8_t> packedFile(char kind, int depth, int flag, int width, int height,
                                     const std::function<void(BitWriter&)>& write) {
    std::vector<std::uint8_t> file = {'F',
                                      std::uint8_t(kind),
                                      std::uint8_t(depth),
                                      std::uint8_t(flag),
                                      std::uint8_t(width),
                                      std::uint8_t(width >> 8),
                                      std::uint8_t(height),
                                      std::uint8_t(height >> 8)};
    if (kind == 'D') file.resize(kFdHeaderSize, 0);
    BitWriter w;
    write(w);
    std::vector<std::uint8_t> bits = w.finish();
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}

Pixels decodedPixels(const PictureArray& a) { return {a.pixels.get(), a.pixels.get() + a.decoded}; }

void threeSigned(BitWriter& w, int first, int second, int third) {
    w.number(signedNumber(first));
    w.number(signedNumber(second));
    w.number(signedNumber(third));
}

void fcRaw(BitWriter& w, std::uint32_t colour) {
    w.step(4);
    w.bits(colour, 24);
}

// ---- FC ----

TEST(FcDecoder, RawColourAndRunsOfTheCurrentColour) {
    auto file = packedFile('C', 24, 0, 8, 1, [](BitWriter& w) {
        fcRaw(w, 0x123456);
        w.step(3);
        w.number(0);  // writes nothing
        w.step(3);
        w.number(5);  // five more of the current colour
        fcRaw(w, 0xABCDEF);
        w.step(3);
        w.number(9);  // cut at the end of the array
    });
    PictureArray a = decodeFc(kTables, file);
    EXPECT_EQ(decodedPixels(a), (Pixels{0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456,
                                        0xABCDEF, 0xABCDEF}));
}

TEST(FcDecoder, TheFirstRunRepeatsBlack) {
    auto file = packedFile('C', 24, 0, 3, 1, [](BitWriter& w) {
        w.step(3);
        w.number(3);
    });
    EXPECT_EQ(decodedPixels(decodeFc(kTables, file)), (Pixels{0, 0, 0}));
}

// A 3 x 2 picture: the bottom row and the top row's first pixel raw, then
// one neighbour step for the top row's middle pixel.
TEST(FcDecoder, NeighbourStepsCopyAndCorrectTheRightPixels) {
    struct Case {
        int step;
        std::uint32_t expected;
    };
    // Corrections blue +1, green +3, red +2.
    const Case cases[] = {
        {0, 0x102030},             // width + 1 back: row below, one column left
        {1, 0x405060},             // width back: row below, same column
        {2, 0x708090},             // width - 1 back: row below, one column right
        {6, 0x102030 + 0x020301},  // the same three, corrected
        {7, 0x405060 + 0x020301},
        {8, 0x708090 + 0x020301},
        {9, 0xA0B0C0 + 0x020301},  // the pixel to the left, corrected
    };
    for (const Case& c : cases) {
        auto file = packedFile('C', 24, 0, 3, 2, [&](BitWriter& w) {
            for (std::uint32_t colour : {0x102030u, 0x405060u, 0x708090u, 0xA0B0C0u}) {
                fcRaw(w, colour);
            }
            w.step(c.step);
            if (c.step >= 6) threeSigned(w, 1, 3, 2);
        });
        PictureArray a = decodeFc(kTables, file);
        ASSERT_EQ(a.decoded, 5u) << c.step;
        EXPECT_EQ(a.pixels[4], c.expected) << "step " << c.step;
    }
}

TEST(FcDecoder, CorrectionsWrapEachChannelAlone) {
    auto file = packedFile('C', 24, 0, 2, 1, [](BitWriter& w) {
        fcRaw(w, 0x00FF01);  // red 0x00, green 0xFF, blue 0x01
        w.step(9);
        threeSigned(w, -2, 1, -1);  // blue 1 - 2, green 255 + 1, red 0 - 1
    });
    EXPECT_EQ(decodedPixels(decodeFc(kTables, file)), (Pixels{0x00FF01, 0xFF00FF}));
}

TEST(FcDecoder, AbsoluteColoursTakeTheFlagIntoAccount) {
    for (int flag : {0, 1}) {
        auto file = packedFile('C', 24, flag, 1, 1, [](BitWriter& w) {
            w.step(5);
            threeSigned(w, 5, -6, 127);
        });
        PictureArray a = decodeFc(kTables, file);
        ASSERT_TRUE(a.complete());
        EXPECT_EQ(a.pixels[0], flag ? 0x7FFA05u ^ 0x808080u : 0x7FFA05u);
    }
}

TEST(FcDecoder, AlphaPassRunsOverTheArrayAndAlphaZeroKeepsIt) {
    auto stream = [](BitWriter& w) {
        fcRaw(w, 0x112233);
        w.step(3);
        w.number(4);
        w.bits(0x80, 8);
        w.number(1);  // two positions of alpha 0x80
        w.bits(0x00, 8);
        w.number(0);  // one position left as it is
        w.bits(0xFF, 8);
        w.number(7);  // eight positions, cut to the last two
    };
    EXPECT_EQ(decodedPixels(decodeFc(kTables, packedFile('C', 32, 0, 5, 1, stream))),
              (Pixels{0x80112233, 0x80112233, 0x00112233, 0xFF112233, 0xFF112233}));
    // Depth 24 has no alpha pass: the same stream leaves alpha 0.
    EXPECT_EQ(decodedPixels(decodeFc(kTables, packedFile('C', 24, 0, 5, 1, stream))),
              Pixels(5, 0x112233));
}

// Per-channel sums, written plainly.
std::uint32_t addPlain(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= (((a >> shift) + (b >> shift)) & 0xFF) << shift;
    }
    return out;
}

// Random stored rows undone against a plain per-channel reference; the
// bottom row stays as stored.
TEST(FcDecoder, DifferenceRowsAreUndoneRowByRow) {
    std::mt19937 random(5);
    const int width = 7, height = 5;
    Pixels stored;
    for (int i = 0; i < width * height; ++i)
        stored.push_back(random() & 0xFFFFFF);
    auto file = packedFile('C', 24, 1, width, height, [&](BitWriter& w) {
        for (std::uint32_t s : stored)
            fcRaw(w, s);
    });
    PictureArray a = decodeFc(kTables, file);
    ASSERT_TRUE(a.complete());
    Pixels expected = stored;
    for (std::size_t i = width; i < expected.size(); ++i) {
        expected[i] = addPlain(expected[i], expected[i - width] ^ 0x808080);
    }
    EXPECT_EQ(decodedPixels(a), expected);
}

TEST(FcDecoder, DamagedStreamsStopInsideTheArray) {
    // Step 1 in the first row looks before the array.
    auto before = packedFile('C', 24, 0, 4, 2, [](BitWriter& w) {
        fcRaw(w, 0x010203);
        w.step(1);
    });
    EXPECT_EQ(decodeFc(kTables, before).decoded, 1u);
    // Width 1: step 2 would read the position being written.
    auto self = packedFile('C', 24, 0, 1, 3, [](BitWriter& w) {
        fcRaw(w, 0x010203);
        w.step(2);
    });
    EXPECT_EQ(decodeFc(kTables, self).decoded, 1u);
    // A stream that ends early keeps what it decoded.
    auto shortFile = packedFile('C', 24, 0, 10, 10, [](BitWriter& w) {
        fcRaw(w, 0x010203);
        fcRaw(w, 0x040506);
    });
    EXPECT_EQ(decodeFc(kTables, shortFile).decoded, 2u);
    // A header alone, and less than a header.
    EXPECT_EQ(decodeFc(kTables, std::vector<std::uint8_t>{'F', 'C', 24, 0, 2, 0, 2, 0}).decoded,
              0u);
    EXPECT_FALSE(decodeFc(kTables, std::vector<std::uint8_t>{'F', 'C', 24}).pixels);
}

TEST(FcDecoder, AbsurdSizesGetNoArray) {
    auto file = packedFile('C', 24, 0, 65535, 65535, [](BitWriter& w) {
        w.step(3);
        w.number(100);
    });
    PictureArray a = decodeFc(kTables, file);
    EXPECT_FALSE(a.pixels);
    EXPECT_EQ(a.decoded, 0u);
    // 4096 x 4096 is the largest that decodes.
    auto largest = packedFile('C', 24, 0, 4096, 4096, [](BitWriter& w) {
        fcRaw(w, 0x445566);
        w.step(3);
        w.number(4096 * 4096);
    });
    EXPECT_TRUE(decodeFc(kTables, largest).complete());
}

// ---- FD ----

void fdRaw(BitWriter& w, std::uint32_t colour) {
    w.number(2);
    w.bits(colour, 24);
}

void fdCopy(BitWriter& w, int command, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    w.number(std::uint32_t(command));
    w.number(a);
    w.number(b);
    w.number(c);
}

// Each delta command on a 9 x 9 picture of distinct raw colours: the last
// pixel is its neighbour plus (red +1, green +2, blue +3).
TEST(FdDecoder, DeltasReadTheirNeighbour) {
    const int width = 9, height = 9;
    for (int n = 0; n < kFdCommandCount; ++n) {
        if (kFdCommands[n].operation != FdOperation::delta) continue;
        const int neighbour = kFdCommands[n].neighbour;
        auto file = packedFile('D', 24, 0, width, height, [&](BitWriter& w) {
            for (int i = 0; i < width * height - 1; ++i)
                fdRaw(w, 0x010101u * std::uint32_t(i));
            w.number(std::uint32_t(n));
            threeSigned(w, 1, 2, 3);
        });
        PictureArray a = decodeFd(kTables, file);
        ASSERT_TRUE(a.complete()) << n;
        const int last = width * height - 1;
        const int back =
            kFdNeighbours[neighbour].rowsBack * width - kFdNeighbours[neighbour].columnsRight;
        EXPECT_EQ(a.pixels[last], 0x010101u * std::uint32_t(last - back) + 0x010203u)
            << "command " << n << " neighbour " << neighbour;
    }
}

TEST(FdDecoder, DeltasCarryFromChannelToChannel) {
    auto file = packedFile('D', 24, 0, 3, 1, [](BitWriter& w) {
        fdRaw(w, 0x00FFFF);
        w.number(0);
        threeSigned(w, 0, 0, 1);  // 0x00FFFF + 1
        w.number(0);
        threeSigned(w, 0, -1, 0);  // 0x010000 - 256
    });
    EXPECT_EQ(decodedPixels(decodeFd(kTables, file)), (Pixels{0x00FFFF, 0x010000, 0x00FF00}));
}

TEST(FdDecoder, CopiesRepeatThePreviousPixelOrTheRowBelow) {
    // A = 0, B = 0: one column to the left, overlapping what is written.
    auto left = packedFile('D', 24, 0, 5, 1, [](BitWriter& w) {
        fdRaw(w, 0x0A0B0C);
        fdCopy(w, 1, 0, 0, 3);
    });
    EXPECT_EQ(decodedPixels(decodeFd(kTables, left)), Pixels(5, 0x0A0B0C));
    // A = 1, B = 0: the row below, pixel by pixel.
    auto below = packedFile('D', 24, 0, 3, 2, [](BitWriter& w) {
        for (std::uint32_t c : {0x111111u, 0x222222u, 0x333333u})
            fdRaw(w, c);
        fdCopy(w, 1, 1, 0, 2);
    });
    EXPECT_EQ(decodedPixels(decodeFd(kTables, below)),
              (Pixels{0x111111, 0x222222, 0x333333, 0x111111, 0x222222, 0x333333}));
    // A odd, B columns to the right; A even, B + 1 columns to the left.
    auto shifted = packedFile('D', 24, 0, 4, 2, [](BitWriter& w) {
        for (std::uint32_t c : {0x10u, 0x20u, 0x30u, 0x40u})
            fdRaw(w, c);
        fdCopy(w, 1, 1, 2, 0);  // one row back, two right: 0x30
        fdCopy(w, 1, 2, 0, 0);  // one row back, one left: position 0
    });
    Pixels s = decodedPixels(decodeFd(kTables, shifted));
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[4], 0x30u);
    EXPECT_EQ(s[5], 0x10u);
}

// A block copied from the row below with neighbour 0 (one to the left) takes
// on the step between the two left neighbours: a brighter copy.
TEST(FdDecoder, CorrectedCopiesShiftTheSourceByTheNeighbourDifference) {
    auto file = packedFile('D', 24, 0, 4, 2, [](BitWriter& w) {
        for (std::uint32_t c : {0x102030u, 0x405060u, 0x708090u, 0x203040u, 0x153545u}) {
            fdRaw(w, c);  // the bottom row and the top row's first pixel
        }
        fdCopy(w, 6, 1, 0, 2);  // corrected copy, neighbour 0, one row back
    });
    Pixels p = decodedPixels(decodeFd(kTables, file));
    const std::uint32_t shift = 0x153545 - 0x102030;  // top-left minus bottom-left
    EXPECT_EQ(p, (Pixels{0x102030, 0x405060, 0x708090, 0x203040, 0x153545, 0x405060 + shift,
                         0x708090 + shift, 0x203040 + shift}));
}

TEST(FdDecoder, AlphaPassSetsEveryAlphaByte) {
    auto file = packedFile('D', 32, 0, 4, 1, [](BitWriter& w) {
        fdRaw(w, 0xFFFFFF);
        w.number(0);
        threeSigned(w, 0, 0, 1);  // the carry reaches the alpha byte: 0x01000000
        fdCopy(w, 1, 0, 0, 1);
        w.bits(0x00, 8);
        w.number(1);  // alpha 0 is set too
        w.bits(0x7F, 8);
        w.number(1);
    });
    EXPECT_EQ(decodedPixels(decodeFd(kTables, file)),
              (Pixels{0x00FFFFFF, 0x00000000, 0x7F000000, 0x7F000000}));
}

TEST(FdDecoder, DamagedStreamsStopInsideTheArray) {
    auto unknown = packedFile('D', 24, 0, 4, 1, [](BitWriter& w) {
        fdRaw(w, 0x123456);
        w.number(38);  // no such command
        fdRaw(w, 0x123456);
    });
    EXPECT_EQ(decodeFd(kTables, unknown).decoded, 1u);
    auto beforeStart = packedFile('D', 24, 0, 4, 2, [](BitWriter& w) {
        fdRaw(w, 0x123456);
        fdCopy(w, 1, 1, 0, 3);  // one row back from position 1
    });
    EXPECT_EQ(decodeFd(kTables, beforeStart).decoded, 1u);
    auto neighbourBefore = packedFile('D', 24, 0, 4, 2, [](BitWriter& w) {
        fdRaw(w, 0x123456);
        w.number(3);  // delta from the row below
        threeSigned(w, 0, 0, 0);
    });
    EXPECT_EQ(decodeFd(kTables, neighbourBefore).decoded, 1u);
    auto correctedBefore = packedFile('D', 24, 0, 4, 2, [](BitWriter& w) {
        fdRaw(w, 0x123456);
        fdRaw(w, 0x123456);
        fdCopy(w, 8, 0, 0, 0);  // source one left, neighbour one row back from it
    });
    EXPECT_EQ(decodeFd(kTables, correctedBefore).decoded, 2u);
    auto runPastTheEnd = packedFile('D', 24, 0, 3, 1, [](BitWriter& w) {
        fdRaw(w, 0x123456);
        fdCopy(w, 1, 0, 0, 1000);
    });
    EXPECT_EQ(decodedPixels(decodeFd(kTables, runPastTheEnd)), Pixels(3, 0x123456));
}

// Streams of random commands, copies of every distance and length among them
// (overlapping ones too), now and then a command that breaks the stream: the
// wide copies of decodeFd give what the plain ones give.
TEST(FdDecoder, WideCopiesMatchPlainCopiesOnRandomStreams) {
    std::mt19937 random(11);
    auto below = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
    for (int trial = 0; trial < 400; ++trial) {
        const int width = 1 + int(below(40)), height = 1 + int(below(30));
        const int depth = below(4) == 0 ? 32 : 24;
        std::vector<std::uint8_t> file =
            packedFile('D', depth, 0, width, height, [&](BitWriter& w) {
                const std::uint32_t size = std::uint32_t(width * height);
                for (std::uint32_t pos = 0; pos < size;) {
                    const std::uint32_t kind = pos == 0 ? 0 : below(10);
                    if (kind == 0) {
                        w.number(2);
                        w.bits(std::uint32_t(random()), 24);
                        ++pos;
                    } else if (kind == 1) {
                        w.number(0);  // delta from the left neighbour
                        threeSigned(w, int(below(5)) - 2, int(below(5)) - 2, int(below(5)) - 2);
                        ++pos;
                    } else if (below(200) == 0) {
                        w.number(38 + below(5));  // no such command
                        return;
                    } else {
                        // A source from 1 to pos back (now and then one too far),
                        // as A and B: odd A for whole rows, even A and B + 1
                        // columns to the left.
                        const std::uint32_t far = below(8) == 0 ? pos + 2 : pos;
                        const std::uint32_t choices[] = {1,
                                                         2,
                                                         3,
                                                         std::uint32_t(width),
                                                         std::uint32_t(width) + 1,
                                                         1 + below(far)};
                        const std::uint32_t back = std::max(1u, choices[below(6)]);
                        const std::uint32_t rows = back / std::uint32_t(width),
                                            columns = back % std::uint32_t(width);
                        w.number(below(4) == 0 ? 6 + below(4) : 1);  // corrected or plain
                        w.number(columns == 0 ? 2 * rows - 1 : 2 * rows);
                        w.number(columns == 0 ? 0 : columns - 1);
                        const std::uint32_t count = 1 + below(below(3) == 0 ? 3 * back + 8 : 4);
                        w.number(count - 1);
                        pos += count;
                    }
                }
                if (depth == 32) {
                    for (int run = 0; run < 4; ++run) {
                        w.bits(below(256), 8);
                        w.number(below(size));
                    }
                }
            });
        const PictureArray fast = decodeFd(kTables, file);
        const PictureArray plain = decodeFdPlain(kTables, file);
        ASSERT_EQ(fast.decoded, plain.decoded) << trial;
        ASSERT_EQ(decodedPixels(fast), decodedPixels(plain)) << trial;
    }
}

}  // namespace
}  // namespace korvex
