/*
 * Checks the byte copy and the copy that leaves out zero bytes, each on buffers larger than the
 * copied range, so that writes outside it are noticed too. The zero-skipping copy is also compared
 * with its bytewise form, which serves as the reference. Null pointers and a negative count must
 * do nothing.
 */
#include "graphics/copy_routines.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace korvex {
namespace {

TEST(FastCopy, CopiesExactlyCountBytesAndIgnoresBadArguments) {
    // The counts lie on both sides of 8 and 64, where a copy in blocks changes over to its
    // remainder.
    for (std::int32_t count : {0, 1, 7, 8, 63, 64, 65, 300}) {
        std::vector<std::uint8_t> src(320), dst(320, 0xEE);
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<std::uint8_t>(i * 7 + 1);
        // The offsets 3 and 1 differ, so source and destination are not aligned alike. Destination
        // byte i then comes from source byte i - 3 + 1 = i - 2.
        fastCopy(dst.data() + 3, src.data() + 1, count);
        for (std::int32_t i = 0; i < 320; ++i) {
            bool copied = i >= 3 && i < 3 + count;
            ASSERT_EQ(dst[i], copied ? src[i - 2] : 0xEE) << count << " at " << i;
        }
    }
    std::array<std::uint8_t, 4> d{1, 2, 3, 4}, s{9, 9, 9, 9};
    fastCopy(d.data(), s.data(), -1);
    fastCopy(nullptr, s.data(), 4);
    fastCopy(d.data(), nullptr, 4);
    EXPECT_EQ(d, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST(CopyNonZero, KeepsTheDestinationWhereTheSourceIsZero) {
    std::array<std::uint8_t, 4> d{0xAA, 0xAA, 0xAA, 0xAA}, s{0x00, 0x12, 0x00, 0x34};
    copyNonZero(d.data(), s.data(), 4);
    EXPECT_EQ(d, (std::array<std::uint8_t, 4>{0xAA, 0x12, 0xAA, 0x34}));
    // Nothing is compared after these two calls; they only have to return without touching the
    // null pointer.
    copyNonZero(nullptr, s.data(), 4);
    copyNonZero(d.data(), nullptr, 4);
}

TEST(CopyNonZero, MatchesTheBytewiseRuleOnVariedInput) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (std::int32_t count : {0, 5, 15, 16, 17, 31, 100, 257}) {
        for (int offset = 0; offset < 3; ++offset) {
            std::vector<std::uint8_t> src(300), a(300), b(300);
            // About a third of the bytes are forced to zero, so runs of both kinds are mixed
            // within a block.
            for (auto& v : src)
                v = random() % 3 == 0 ? 0 : static_cast<std::uint8_t>(random());
            for (std::size_t i = 0; i < a.size(); ++i)
                a[i] = b[i] = static_cast<std::uint8_t>(random());
            copyNonZero(a.data() + offset, src.data() + 2, count);
            copyNonZeroBytewise(b.data() + offset, src.data() + 2, count);
            // The whole buffers are compared, including the bytes before the offset and after the
            // count.
            ASSERT_EQ(a, b) << count << " " << offset;
        }
    }
}

}  // namespace
}  // namespace korvex
