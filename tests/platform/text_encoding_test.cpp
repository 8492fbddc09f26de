#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace korvex::platform {
namespace {

// Code page 932 as Windows games were written with it, not JIS Shift-JIS.
TEST(TextEncoding, UsesWindowsCodePage932) {
    struct Case {
        std::string sjis, utf8;
    } cases[] = {
        {"\x5C", "\\"},                // backslash, not the yen sign
        {"\x7E", "~"},                 // tilde, not the overline
        {"\x81\x60", "\xEF\xBD\x9E"},  // U+FF5E fullwidth tilde
        {"\x87\x40", "\xE2\x91\xA0"},  // NEC row 13: circled digit one
        {"\x95\x5C", "\xE8\xA1\xA8"},  // a trail byte 0x5C stays part of its character
        {"\xB1", "\xEF\xBD\xB1"},      // half-width katakana
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sjisToUtf8(c.sjis), c.utf8);
        EXPECT_EQ(utf8ToSjis(c.utf8), c.sjis);
    }
}

TEST(TextEncoding, InvalidBytes) {
    EXPECT_EQ(sjisToUtf8("a\x81"), "a\xEF\xBF\xBD");
    EXPECT_FALSE(sjisToUtf8Exact("a\x81").has_value());
    EXPECT_FALSE(utf8ToSjis("\xF0\x9F\x98\x80").has_value());  // no emoji in code page 932
    EXPECT_FALSE(utf8ToSjis("\xC3").has_value());              // truncated UTF-8
    EXPECT_EQ(sjis("情報"), "\x8F\xEE\x95\xF1");
}

TEST(TextEncoding, SingleCharacters) {
    const std::pair<std::uint16_t, std::optional<char32_t>> cases[] = {
        {0x41, U'A'},           {0x5C, U'\\'},
        {0xB1, U'\uFF71'},      {0x82A0, U'あ'},
        {0x8160, U'\uFF5E'},    {0x8740, U'①'},
        {0xED40, U'\u7E8A'},    {0x80, std::nullopt},
        {0xA0, std::nullopt},   {0xFD, std::nullopt},
        {0x817F, std::nullopt}, {0x8100, std::nullopt},  // a lead byte without its trail byte
        {0x81, std::nullopt},                            // a lead byte alone
    };
    for (auto [code, character] : cases) {
        EXPECT_EQ(sjisCharacter(code), character) << std::hex << code;
    }
}

}  // namespace
}  // namespace korvex::platform
