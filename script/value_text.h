#pragma once
// The text that string directives insert for a value: the default form and
// the padded form with its optional full-width mode. Each inserted text is
// limited to 1023 bytes.
#include <cstdint>
#include <string>

#include "script/value_cell.h"

namespace korvex {

constexpr std::size_t kValueTextLimit = 1023;

// "(null)", "(void)", "%d", "%f", the text, "(reg:%d)", "(lab:%d)", "(off:%d)";
// nothing for other tags and for a missing value.
std::string defaultText(const ValueCell* cell);

// Integers, reals and strings padded to `width` (negative: zero fill to
// -width; otherwise space fill), in full width when mode is 1; nothing for
// other values.
std::string paddedText(const ValueCell* cell, std::int32_t width, std::int32_t mode);

}  // namespace korvex
