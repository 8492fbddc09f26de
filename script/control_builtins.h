#pragma once
// Builtins 0x00-0x22: jumps, subroutine returns and arguments, ending,
// chaining and spawning tasks, globals, array shapes and the error context.
namespace korvex {

class BuiltinTable;

void registerControlBuiltins(BuiltinTable& table);

}  // namespace korvex
