#pragma once
// Operators (opcodes 0x80-0x9D): arithmetic, comparison, logic, assignment
// and the end-of-statement check. They pop their operands (right first) from
// the task's stack, push their result, and never end the interpreter step.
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

}  // namespace korvex
