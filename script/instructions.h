#pragma once
// The effects of single instructions that both ways of running a step share:
// the interpreter's plain loop over the bytes and its decoded step programs.
#include <cstdint>

namespace korvex {

struct ScriptTask;

// The little-endian int32 operand at p.
inline std::int32_t operandAt(const std::uint8_t* p) {
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                     (std::uint32_t{p[3]} << 24));
}

// True for the opcodes followed by an int32 operand.
constexpr bool hasOperand(std::uint8_t opcode) { return opcode < 0x08 && opcode != 0x04; }

// Messages of outsideImage.
inline constexpr const char* kOutsideCode = "アドレス%5d : プログラムの範囲外を実行しました";
inline constexpr const char* kOutsideRecord = "アドレス%5d : 文字列データがプログラムの範囲外です";

// Opcodes that are neither instructions nor operators end the task.
void badInstruction(ScriptTask& task, std::int32_t at, std::uint8_t opcode);

// Execution that reaches past the image (or a jump outside it), and string
// records that do not lie inside it, end the task instead of reading bytes
// that are not there.
void outsideImage(ScriptTask& task, std::int32_t at, const char* message);

// Instruction 0x06 whose operand lies at `operandAt`.
void callSubroutine(ScriptTask& task, std::int32_t operandAt, std::int32_t target);

// Instruction 0x02 at `at`: pushes the formatted record; false after the
// error for a record outside the image (the step ends).
bool pushStringRecord(ScriptTask& task, std::int32_t at, std::int32_t offset);

}  // namespace korvex
