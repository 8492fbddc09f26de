#pragma once
// The timing builtins scripts pace themselves with: wait (0x100) and
// time (0x102).
namespace korvex {

class BuiltinTable;

void registerTimeBuiltins(BuiltinTable& table);

}  // namespace korvex
