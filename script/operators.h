#pragma once
// Operators (opcodes 0x80-0x9D): arithmetic, comparison, logic, assignment
// and the end-of-statement check. They pop their operands (right first) from
// the task's stack, push their result, and never end the interpreter step.
namespace korvex {

struct ScriptTask;
struct ValueCell;

// number = opcode - 0x80, 0 to 29.
void callOperator(ScriptTask& task, int number);

// The equality of ==: identical bytes for two strings, identical payloads for
// the same tag, numeric for an integer and a real, false otherwise.
bool valuesEqual(const ValueCell& left, const ValueCell& right);

}  // namespace korvex
