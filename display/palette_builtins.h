#pragma once
// The palette builtins: rgb (0x9F), palnear (0xA0), palset (0xA1) and
// palframe (0xA2).
namespace korvex {

class BuiltinTable;
struct Display;

void registerPaletteBuiltins(BuiltinTable& table, Display& display);

}  // namespace korvex
