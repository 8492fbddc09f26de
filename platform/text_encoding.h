#pragma once
// Conversion between the engine's Shift-JIS (code page 932) byte strings and
// the UTF-8 that the operating system, terminals and libraries speak.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::platform {

// Shift-JIS to UTF-8. Bytes that are not valid code page 932 become U+FFFD.
std::string sjisToUtf8(std::string_view sjis);

// Exact conversion: nothing when any byte sequence is not valid code page 932.
std::optional<std::string> sjisToUtf8Exact(std::string_view sjis);

// UTF-8 to Shift-JIS: nothing when the text is not valid UTF-8 or holds a
// character that code page 932 cannot represent.
std::optional<std::string> utf8ToSjis(std::string_view utf8);

// A text written in UTF-8 in our sources (messages, captions), as the
// Shift-JIS bytes the engine works with. Such texts always convert.
std::string sjis(std::string_view utf8);

// The Unicode character of one Shift-JIS character: `code` is the byte of a
// single-byte character, or lead byte x 256 + trail byte. Nothing when the
// bytes are not one valid code page 932 character.
std::optional<char32_t> sjisCharacter(std::uint16_t code);

// True when b is the first byte of a two-byte Shift-JIS character.
constexpr bool isSjisLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace korvex::platform
