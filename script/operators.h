#pragma once
// Operators (opcodes 0x80-0x9D): arithmetic, comparison, logic, assignment
// and the end-of-statement check. They pop their operands (right first) from
// the task's stack, push their result, and never end the interpreter step.
#include <cstdint>

namespace korvex {

struct ScriptTask;
struct ValueCell;

using OperatorHandler = void (*)(ScriptTask& task);
extern const OperatorHandler kOperatorHandlers[30];

// number = opcode - 0x80, 0 to 29. 0x93, 0x94 and 0x96 do nothing; 0x82 is
// not an operator (the interpreter never calls it).
inline void callOperator(ScriptTask& task, int number) { kOperatorHandlers[number](task); }

// The equality of ==: identical bytes for two strings, identical payloads for
// the same tag, numeric for an integer and a real, false otherwise.
bool valuesEqual(const ValueCell& left, const ValueCell& right);

// The result of operator `number` on two integers, for the operators whose
// integer case cannot fail (==, !=, the comparisons, +, - and *); false for
// the others.
inline bool integerResult(int number, std::int32_t left, std::int32_t right, std::int32_t& result) {
    auto wrap = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    auto bits = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    switch (number) {
        case 0x00: result = left == right; return true;
        case 0x01: result = left != right; return true;
        case 0x03: result = left >= right; return true;
        case 0x04: result = left <= right; return true;
        case 0x09: result = wrap(bits(left) + bits(right)); return true;
        case 0x0A: result = wrap(bits(left) - bits(right)); return true;
        case 0x0B: result = wrap(bits(left) * bits(right)); return true;
        case 0x0E: result = left > right; return true;
        case 0x0F: result = left < right; return true;
        default: return false;
    }
}

// +=, -= (sign +1, -1; `value` the operand) and ++, -- (value null) on the
// target's cell, as the operators change it: integers and reals in place,
// other targets and values left alone.
void updateInPlace(ValueCell& target, const ValueCell* value, int sign);

}  // namespace korvex
