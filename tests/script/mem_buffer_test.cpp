/*
 * Checks how a byte buffer grows, reads and refuses requests. Reads and writes share one position,
 * so a write after a partial read overwrites from there and extends the size only past the old
 * end.
 */
#include "script/mem_buffer.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(MemBuffer, FirstBlockIsExactThenGrowsInPages) {
    MemBuffer buffer;
    std::vector<std::uint8_t> bytes(5000, 1);
    ASSERT_TRUE(buffer.write(bytes.data(), 10));
    EXPECT_EQ(buffer.capacity(), 10);
    ASSERT_TRUE(buffer.write(bytes.data(), 1));
    EXPECT_EQ(buffer.capacity(), 4096);
    ASSERT_TRUE(buffer.write(bytes.data(), 4085));  // exactly 4096
    EXPECT_EQ(buffer.capacity(), 4096);
    // 4096 + 5000 = 9096 bytes no longer fit in two pages, so the capacity becomes three pages,
    // 12288.
    ASSERT_TRUE(buffer.write(bytes.data(), 5000));
    EXPECT_EQ(buffer.capacity(), 12288);
    EXPECT_EQ(buffer.size(), 9096);

    MemBuffer loaded(std::vector<std::uint8_t>(100, 7));
    EXPECT_EQ(loaded.capacity(), 100);
    EXPECT_EQ(loaded.pos(), 0);
    ASSERT_TRUE(loaded.take(98).size() == 98);
    // Written at position 98 as FE FF FF FF, low byte first, giving a size of 98 + 4 = 102.
    ASSERT_TRUE(loaded.writeInt32(-2));  // two bytes overwritten, two added
    EXPECT_EQ(loaded.size(), 102);
    EXPECT_EQ(loaded.capacity(), 4096);
    EXPECT_EQ(loaded.content()[97], 7);
    EXPECT_EQ(loaded.content()[98], 0xFE);
    EXPECT_EQ(loaded.content()[101], 0xFF);
}

TEST(MemBuffer, ReadsStopAtTheEndWithoutConsuming) {
    MemBuffer buffer(std::vector<std::uint8_t>{1, 0, 0, 0, 2, 0});
    std::int32_t value = 0;
    ASSERT_TRUE(buffer.readInt32(value));
    EXPECT_EQ(value, 1);
    // Two bytes are left and four are needed, so the position stays at 4 and the later take(2)
    // still succeeds.
    EXPECT_FALSE(buffer.readInt32(value));
    EXPECT_EQ(buffer.pos(), 4);
    EXPECT_TRUE(buffer.take(3).empty());
    EXPECT_TRUE(buffer.take(-1).empty());
    EXPECT_EQ(buffer.pos(), 4);
    EXPECT_EQ(buffer.take(2).size(), 2u);
}

TEST(MemBuffer, WritesStopAtTheSizeLimit) {
    MemBuffer buffer;
    std::uint8_t byte = 0;
    EXPECT_FALSE(buffer.writeZeros(MemBuffer::kSizeLimit + 1));
    EXPECT_FALSE(buffer.write(&byte, -1));
    EXPECT_EQ(buffer.size(), 0);
}

}  // namespace
}  // namespace korvex
