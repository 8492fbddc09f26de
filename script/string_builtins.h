#pragma once
// Builtins on byte strings and arrays: asc (0x93), mid (0x94), strlen (0x97),
// lefts (0x98), rights (0x99), chr (0x9C), strstr (0xA4) and arrfind (0xA5).
// Every length and index is a byte count; a cut may split a two-byte
// character.
namespace korvex {

class BuiltinTable;

void registerStringBuiltins(BuiltinTable& table);

}  // namespace korvex
