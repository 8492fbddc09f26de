#pragma once
// The two memory routines of the drawing code: a block copy and a copy that
// skips zero bytes. They give the same results on every processor; the CPU
// type that detection finds does not change them.
#include <cstdint>

namespace korvex {

// Copies count bytes; nothing when a pointer is null or count is negative.
// Overlapping blocks are copied as if through a buffer.
void fastCopy(void* destination, const void* source, std::int32_t count);

// For each of count bytes: destination = source byte unless that byte is 0.
// Nothing when a pointer is null or count is negative. The blocks must not
// overlap.
void copyNonZero(void* destination, const void* source, std::int32_t count);

// copyNonZero one byte at a time: the rule the fast version is checked against.
void copyNonZeroBytewise(void* destination, const void* source, std::int32_t count);

}  // namespace korvex
