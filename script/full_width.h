#pragma once
// The code page 932 half-width to full-width mapping used by the full-width
// mode of padded string directives.
#include <cstdint>
#include <string>
#include <string_view>

namespace korvex {

// The two-byte full-width form of a single byte (ASCII 0x20-0x7E and
// half-width katakana 0xA1-0xDF), or 0 when it has none.
std::uint16_t fullWidthOf(std::uint8_t byte);

// Every byte replaced by its full-width form, high byte first. A byte without
// one becomes the pair 0x00, byte, so the text ends there as a C string.
std::string toFullWidth(std::string_view text);

}  // namespace korvex
