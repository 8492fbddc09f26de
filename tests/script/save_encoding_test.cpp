#include "script/save_encoding.h"

#include <gtest/gtest.h>

#include <random>

namespace korvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The lists of a file after its header, XOR k undone.
Bytes plainLists(const Bytes& file) {
    Bytes lists(file.begin() + 4, file.end());
    for (std::uint8_t& b : lists)
        b ^= file[3];
    return lists;
}

TEST(SaveEncoding, OneZeroByte) {
    Bytes file = encodeSave(Bytes{0});
    Bytes expected = {0x00, 0x01, 0x01, 0x01, 1 ^ 1, 0 ^ 1};  // header; list of 0: 1, end
    expected.insert(expected.end(), 255 + 1, 0x01);           // 255 empty lists, trailer
    EXPECT_EQ(file, expected);
}

TEST(SaveEncoding, EqualBytesAreDistancesOfOne) {
    Bytes file = encodeSave(Bytes(300, 7));
    // N = 300 = 0x12C, k = 0x2C: header 0x12C ^ 0x2C2C2C2C.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0x00, 0x2D, 0x2C, 0x2C}));
    Bytes expected(7, 0);  // the empty lists of 0-6
    expected.insert(expected.end(), 300, 1);
    expected.push_back(0);
    expected.insert(expected.end(), 248 + 1, 0);  // lists of 8-255, trailer
    EXPECT_EQ(plainLists(file), expected);
}

TEST(SaveEncoding, LongDistancesUseEscapeBytes) {
    struct Case {
        std::size_t position;  // of the only byte 1 in zeros
        Bytes list;            // the list of value 1
    };
    const Case cases[] = {
        {253, {254, 0}},           {254, {0xFF, 1, 0}},    // d = 255
        {300, {0xFF, 47, 0}},      {507, {0xFF, 254, 0}},  // d = 508
        {508, {0xFF, 0xFF, 1, 0}},                         // d = 509
    };
    for (const Case& c : cases) {
        Bytes content(c.position + 1, 0);
        content[c.position] = 1;
        Bytes lists = plainLists(encodeSave(content));
        // The list of 0 holds c.position distances of 1 and its end.
        Bytes list1(lists.begin() + c.position + 1, lists.begin() + c.position + 1 + c.list.size());
        EXPECT_EQ(list1, c.list) << c.position;
    }
}

std::vector<Bytes> variedContents() {
    std::vector<Bytes> contents = {{}, {0}, {0xFF}, Bytes(1000, 0xAB), Bytes(3000, 0)};
    Bytes sparse(5000, 0);  // distances over 254 and over 508
    for (std::size_t i = 0; i < sparse.size(); i += 600)
        sparse[i] = 9;
    sparse[4999] = 9;
    sparse[300] = 200;
    contents.push_back(sparse);
    std::mt19937 random(42);
    for (std::size_t size : {1u, 255u, 256u, 4097u, 20000u}) {
        Bytes bytes(size);
        for (std::uint8_t& b : bytes)
            b = static_cast<std::uint8_t>(random());
        contents.push_back(bytes);
        for (std::uint8_t& b : bytes)
            b = random() % 16 == 0 ? static_cast<std::uint8_t>(random()) : 0;
        contents.push_back(bytes);
    }
    return contents;
}

TEST(SaveEncoding, FastEncoderMatchesTheScansAndDecodesBack) {
    for (const Bytes& content : variedContents()) {
        Bytes file = encodeSave(content);
        EXPECT_EQ(file, encodeSaveByScans(content)) << content.size();
        DecodedSave decoded = decodeSave(file);
        EXPECT_EQ(decoded.status, SaveDecodeStatus::ok);
        EXPECT_EQ(decoded.content, content);
    }
}

TEST(SaveEncoding, DecoderReportsGarbledFiles) {
    Bytes good = encodeSave(Bytes{1, 2, 3});
    struct Case {
        const char* what;
        Bytes file;
        SaveDecodeStatus status;
    };
    // Byte 4 ends the empty list of 0; byte 5 is the distance of the 1.
    Bytes pastEnd = good;
    pastEnd[5] ^= 1 ^ 4;  // position 3 of a 3-byte content
    Bytes escapesPastEnd = good;
    escapesPastEnd.insert(escapesPastEnd.begin() + 5, 0xFF ^ good[3]);  // position 254
    Bytes trailing = good;
    trailing.push_back(0x55);
    const Case cases[] = {
        {"empty", {}, SaveDecodeStatus::truncated},
        {"header only", Bytes(good.begin(), good.begin() + 4), SaveDecodeStatus::truncated},
        {"no trailer", Bytes(good.begin(), good.end() - 1), SaveDecodeStatus::truncated},
        {"position past end", pastEnd, SaveDecodeStatus::positionPastEnd},
        {"escapes past end", escapesPastEnd, SaveDecodeStatus::positionPastEnd},
        {"bytes after the trailer", trailing, SaveDecodeStatus::ok},
    };
    for (const Case& c : cases) {
        DecodedSave decoded = decodeSave(c.file);
        EXPECT_EQ(decoded.status, c.status) << c.what;
        if (c.status != SaveDecodeStatus::ok) {
            EXPECT_TRUE(decoded.content.empty()) << c.what;
        }
    }
}

// Positions that no list names stay zero; the size never exceeds 2^24 - 1,
// whatever the header says, because the key byte cancels itself.
TEST(SaveEncoding, DecoderTakesTheSizeFromTheHeader) {
    Bytes file = {0x05 ^ 0x77, 0x77, 0x77, 0x77};
    file.insert(file.end(), 257, 0x77);  // 256 empty lists and the trailer
    DecodedSave decoded = decodeSave(file);
    EXPECT_EQ(decoded.status, SaveDecodeStatus::ok);
    EXPECT_EQ(decoded.content, Bytes(5, 0));

    Bytes huge = {0xFF, 0xFF, 0xFF, 0x00};
    huge.insert(huge.end(), 257, 0x00);
    EXPECT_EQ(decodeSave(huge).content.size(), std::size_t{0xFFFFFF});
}

}  // namespace
}  // namespace korvex
