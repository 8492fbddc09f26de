#pragma once
// Saved variable records: a whole variable (a single value or an array with
// all its elements) as fsave writes it and fload reads it back. Little-endian
// int32 fields:
//   shape              the variable's shape
//   length2            only when shape < 0
//   elements           1, shape or -shape * length2 entries, in entry order
// Each entry is its tag (-1 for an element never assigned, then nothing
// more), then an int32 payload for tags 1, 2 (the float's bits), 4, 6 and 8,
// or for tag 3 the text length L (length + 1) and L bytes ending in a zero.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/mem_buffer.h"
#include "script/variables.h"

namespace korvex {

struct ScriptTask;

// Tags that carry an int32 payload in a record.
constexpr bool recordHasPayload(std::int32_t tag) {
    return tag == TypeInt || tag == TypeReal || tag == TypeVarRef || tag == TypeLabel ||
           tag == TypeOffset;
}

struct SavedElement {
    std::int32_t tag = TypeUnused;
    std::int32_t payload = 0;  // tags with a payload; 0 otherwise
    std::string text;          // tag 3: the bytes before the first zero
};

struct SavedRecord {
    std::int32_t shape = 0;
    std::int32_t length2 = 0;  // only for shape < 0
    std::vector<SavedElement> elements;
};

// Reads the record at the buffer's position and advances past it. Nothing
// when it is broken: more than maxElements elements, a negative second
// length, a text length outside the remaining bytes, or an end before the
// record's last field. The position then stays after the last field read.
std::optional<SavedRecord> readSavedRecord(MemBuffer& buffer, std::int64_t maxElements);

// Appends the record of `array` at the buffer's position; false, with the
// buffer's content possibly extended, when it would pass the size limit.
bool writeSavedRecord(MemBuffer& buffer, const ValueArray& array);

// fload: replaces the variable's elements with the record at the buffer's
// position. A broken record shows fload's warning and a full cell pool its
// own; both leave the variable a single value never assigned. At most the
// pool's capacity of elements are read.
void loadVariable(ScriptTask& task, MemBuffer& buffer, ValueArray& array);

}  // namespace korvex
