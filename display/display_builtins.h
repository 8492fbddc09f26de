#pragma once
// The display's builtins beside the palette: waitframe (0x107), the
// brightness fade (0x305) and the remaining fade time (0x307).
namespace korvex {

class BuiltinTable;
struct Display;

void registerDisplayBuiltins(BuiltinTable& table, Display& display);

}  // namespace korvex
