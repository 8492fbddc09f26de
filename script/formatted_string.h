#pragma once
// String records (int32 length, then the bytes) with their value directives,
// as instruction 0x02 turns them into the text it pushes.
#include <cstdint>
#include <optional>
#include <string>

namespace korvex {

struct ScriptTask;

constexpr std::size_t kFormattedTextLimit = 2047;

// The text of the record at `offset` of the task's image with every directive
// filled in; values for 0x09 and 0x0A are popped in order of appearance.
// Nothing when the record does not lie inside the image. A directive cut off
// by the end of its record ends the text.
std::optional<std::string> formatStringRecord(ScriptTask& task, std::int32_t offset);

}  // namespace korvex
