// The table-driven bit reader of FC and FD pictures, against the numbers of
// the format and against a plain bit-by-bit reader.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/pictures/bit_reader.h"
#include "tools/pic/bit_writer.h"

namespace korvex {
namespace {

const BitReaderTables kTables;

// Bytes from a string of '0' and '1' (other characters ignored), zero-padded.
std::vector<std::uint8_t> fromBits(const std::string& text) {
    std::vector<std::uint8_t> out;
    int used = 0;
    for (char c : text) {
        if (c != '0' && c != '1') continue;
        if (used % 8 == 0) out.push_back(0);
        if (c == '1') out.back() |= std::uint8_t(0x80 >> (used % 8));
        ++used;
    }
    return out;
}

std::uint32_t numberOf(const std::string& bits) {
    std::vector<std::uint8_t> bytes = fromBits(bits);
    BitReader in(kTables, bytes.data(), bytes.data() + bytes.size());
    return in.number();
}

TEST(BitReader, NumberCodeGivesTheNumbersOfTheFormat) {
    EXPECT_EQ(numberOf("00"), 0u);
    EXPECT_EQ(numberOf("01"), 1u);
    EXPECT_EQ(numberOf("1000"), 2u);
    EXPECT_EQ(numberOf("1011"), 5u);
    EXPECT_EQ(numberOf("110000"), 6u);
    EXPECT_EQ(numberOf("110111"), 13u);
    EXPECT_EQ(numberOf("1110 1111"), 29u);
    // Eleven one-bits run across the first byte boundary: 2^12 + V - 2.
    EXPECT_EQ(numberOf("11111111 111 0 000000000001"), 4095u);
}

TEST(BitReader, SignedValuesAlternate) {
    const std::int32_t expected[] = {0, -1, 1, -2, 2, -3, 3};
    for (std::uint32_t n = 0; n < 7; ++n)
        EXPECT_EQ(BitReader::signedValue(n), expected[n]);
    EXPECT_EQ(BitReader::signedValue(0xFFFFFFFEu), 0x7FFFFFFF);
    EXPECT_EQ(BitReader::signedValue(0xFFFFFFFDu), -0x7FFFFFFF);
}

// Every step code at every bit offset, so that symbols cross byte boundaries.
TEST(BitReader, StepCodesAtEveryBitOffset) {
    const char* codes[10] = {"11111", "11110", "1110", "1101", "1100",
                             "101",   "100",   "011",  "010",  "00"};
    for (int offset = 0; offset < 8; ++offset) {
        for (int step = 0; step < 10; ++step) {
            std::string bits(std::size_t(offset), '0');
            bits += codes[step];
            bits += "01";  // a number 1 after it
            std::vector<std::uint8_t> bytes = fromBits(bits);
            BitReader in(kTables, bytes.data(), bytes.data() + bytes.size());
            EXPECT_EQ(in.bits(offset), 0u);
            EXPECT_EQ(in.step(), step) << "offset " << offset;
            EXPECT_EQ(in.number(), 1u) << "offset " << offset << " step " << step;
            EXPECT_FALSE(in.failed());
        }
    }
}

// The plain reader: one bit at a time.
class PlainReader {
public:
    explicit PlainReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    std::uint32_t bit() {
        if (pos_ >= bytes_.size() * 8) return 0;
        std::uint32_t b = (bytes_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
        ++pos_;
        return b;
    }
    std::uint32_t bits(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 1) | bit();
        return v;
    }
    std::uint32_t number() {
        int k = 0;
        while (bit() == 1)
            ++k;
        return (std::uint32_t{2} << k) + bits(k + 1) - 2;
    }
    int step() {
        const std::pair<const char*, int> codes[10] = {
            {"00", 9},   {"010", 8},  {"011", 7},  {"100", 6},   {"101", 5},
            {"1100", 4}, {"1101", 3}, {"1110", 2}, {"11110", 1}, {"11111", 0}};
        std::string read;
        for (;;) {
            read += bit() ? '1' : '0';
            for (const auto& [code, step] : codes) {
                if (read == code) return step;
            }
        }
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

// Random streams read by random sequences of fields give the same values in
// both readers.
TEST(BitReader, AgreesWithAPlainReaderOnRandomStreams) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<std::uint8_t> bytes(64);
        // Biased bytes give long and short unary parts alike.
        for (auto& b : bytes)
            b = std::uint8_t(trial % 2 ? random() : random() | random());
        BitReader fast(kTables, bytes.data(), bytes.data() + bytes.size());
        PlainReader plain(bytes);
        for (int op = 0; op < 40 && !fast.failed(); ++op) {
            const int kind = int(random() % 4);
            if (kind == 0) {
                const int n = int(random() % 33);
                std::uint32_t a = fast.bits(n);
                if (!fast.failed()) {
                    ASSERT_EQ(a, plain.bits(n)) << trial << " " << op;
                }
            } else if (kind == 1) {
                std::uint32_t a = fast.number();
                if (!fast.failed()) {
                    ASSERT_EQ(a, plain.number()) << trial << " " << op;
                }
            } else {
                int a = fast.step();
                if (!fast.failed()) {
                    ASSERT_EQ(a, plain.step()) << trial << " " << op;
                }
            }
        }
    }
}

// What the writer of korvex-pic writes, the reader reads back.
TEST(BitReader, ReadsWhatTheWriterWrites) {
    std::mt19937 random(3);
    pic::BitWriter out;
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < 500; ++i) {
        std::uint32_t n = random() >> (random() % 32);
        if (n > 0xFFFFFFFDu) n = 0xFFFFFFFDu;  // the largest number
        numbers.push_back(n);
        out.number(n);
        out.step(i % 10);
        out.bits(n & 0xFFFFFF, 24);
    }
    std::vector<std::uint8_t> bytes = out.finish();
    BitReader in(kTables, bytes.data(), bytes.data() + bytes.size());
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(in.number(), numbers[std::size_t(i)]);
        ASSERT_EQ(in.step(), i % 10);
        ASSERT_EQ(in.raw24(), numbers[std::size_t(i)] & 0xFFFFFF);
    }
    EXPECT_FALSE(in.failed());
}

TEST(BitReader, StopsAtTheEndOfTheStreamAndAtOverlongNumbers) {
    std::vector<std::uint8_t> one = {0xA5};
    BitReader in(kTables, one.data(), one.data() + 1);
    EXPECT_EQ(in.bits(4), 0xAu);
    EXPECT_FALSE(in.failed());
    in.raw24();
    EXPECT_TRUE(in.failed());

    // 31 one-bits make a unary part longer than any number of 32 bits.
    std::vector<std::uint8_t> ones(8, 0xFF);
    BitReader longOnes(kTables, ones.data(), ones.data() + ones.size());
    longOnes.number();
    EXPECT_TRUE(longOnes.failed());

    // Thirty one-bits are still a number: 2^31 + V - 2, at most 2^32 - 3.
    std::vector<std::uint8_t> thirty = fromBits(std::string(30, '1') + "0" + std::string(31, '1'));
    BitReader longest(kTables, thirty.data(), thirty.data() + thirty.size());
    EXPECT_EQ(longest.number(), 0xFFFFFFFDu);
    EXPECT_FALSE(longest.failed());

    BitReader empty(kTables, nullptr, nullptr);
    empty.step();
    EXPECT_TRUE(empty.failed());
}

}  // namespace
}  // namespace korvex
