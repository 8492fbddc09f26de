#pragma once
// ValueCell: the tagged value every script value lives in. Cells come from the
// engine's CellPool; each has exactly one owner (a parameter stack entry, a
// variable element, or the operation that popped it) and strings are never
// shared: copying a cell copies its text.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvex {

enum CellType : std::int32_t {
    TypeUnused = -1,      // free pool cells; empty elements read back by fload
    TypeVoid = 0,         // an omitted argument
    TypeInt = 1,          // signed 32-bit integer
    TypeReal = 2,         // IEEE single precision
    TypeString = 3,       // NUL-terminated Shift-JIS text owned by the cell
    TypeVarRef = 4,       // a variable number
    TypeReserved = 5,     // never made by the engine
    TypeLabel = 6,        // a code offset
    TypeConstString = 7,  // never made by the engine
    TypeOffset = 8,       // difference of two code offsets
};

struct ValueCell {
    std::int32_t type;
    union Payload {
        std::int32_t i;  // TypeInt, TypeVarRef, TypeLabel, TypeOffset
        float r;         // TypeReal
        char* s;         // TypeString: heap text, freed with the cell
    } value;
};

// The type name shown in comparison errors (UTF-8), for tags -1 to 7;
// TypeOffset and unknown tags are shown as "？？？".
std::string_view typeName(std::int32_t type);

// The longest string that joining two strings may make (16 MiB): far more
// than any game keeps, so that a script doubling a string without end stops
// with an error instead of taking the machine's memory.
constexpr std::size_t kJoinedTextLimit = std::size_t{1} << 24;

// Heap text for a TypeString payload, NUL-terminated, freed by freeText.
char* newText(std::string_view text);
void freeText(char* text);

}  // namespace korvex
