#pragma once
// The instruction set of script object files: one opcode byte, then an
// operand of 4 little-endian bytes or none. Opcodes 0x80-0x9D are operators.
// The assembler, the disassembler and the interpreter all read these tables.
#include <cstdint>
#include <string_view>

namespace korvex {

enum Opcode : std::uint8_t {
    OpPushInt = 0x00,      // int32: push an integer
    OpPushReal = 0x01,     // float32: push a real
    OpPushString = 0x02,   // int32 offset of a string record: push its formatted text
    OpPushLabel = 0x03,    // int32 code offset: push a label
    OpCallBuiltin = 0x05,  // int32 builtin code: call it; ends the step
    OpCallSub = 0x06,      // int32 code offset: subroutine call; ends the step
    OpPushVarRef = 0x07,   // int32 variable number: push a reference
    OpPushVoid = 0x08,     // push an omitted argument
    OpFirstOperator = 0x80,
    OpLastOperator = 0x9D,
};

// Directive bytes inside string records.
enum Directive : std::uint8_t {
    DirVariable = 0x07,        // 4 digits: element 0 of a variable
    DirVariablePadded = 0x08,  // int32 width, 4 reserved, int32 mode, 4 digits
    DirPopped = 0x09,          // the value popped from the stack
    DirPoppedPadded = 0x0A,    // int32 width, 4 reserved, int32 mode
};

// Operators, indexed by opcode - 0x80. An empty mnemonic marks 0x82, which is
// not an operator.
struct OperatorInfo {
    std::string_view mnemonic;  // assembler name
    std::string_view symbol;    // the operator as the script language writes it
};

inline constexpr OperatorInfo kOperators[] = {
    {"eq", "=="},    {"ne", "!="},      {"", ""},       {"ge", ">="},    {"le", "<="},
    {"shl", "<<"},   {"shr", ">>"},     {"land", "&&"}, {"lor", "||"},   {"add", "+"},
    {"sub", "-"},    {"mul", "*"},      {"div", "/"},   {"mod", "%"},    {"gt", ">"},
    {"lt", "<"},     {"band", "&"},     {"bor", "|"},   {"bxor", "^"},   {"op93", ""},
    {"op94", ""},    {"eos", ";"},      {"op96", ""},   {"assign", "="}, {"neg", "-"},
    {"addto", "+="}, {"subfrom", "-="}, {"inc", "++"},  {"dec", "--"},   {"idiv", "\\"},
};
static_assert(std::size(kOperators) == OpLastOperator - OpFirstOperator + 1);

constexpr bool isOperator(std::uint8_t op) {
    return op >= OpFirstOperator && op <= OpLastOperator && op != 0x82;
}

}  // namespace korvex
