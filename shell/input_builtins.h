#pragma once
// The input builtins: mouse (0x104), cursor (0x105), input (0x106),
// setmouse (0x108), and the typed characters and input method: keyclear
// (0x9A), keyget (0x9B), imepos (0x9D), imeclose (0x9E).
namespace korvex {

class BuiltinTable;
struct Input;

void registerInputBuiltins(BuiltinTable& table, Input& input);

}  // namespace korvex
