#pragma once
// Builtins 0x400-0x406: data files under data\ and save files under save\ of
// the install folder. fopen reads a file whole into memory, the builtins in
// between work on that buffer, and fclose writes a file opened for writing
// back whole. Save files are stored encoded (script/save_encoding.h); whole
// variables travel as saved variable records (script/saved_record.h).
namespace korvex {

class BuiltinTable;

void registerFileBuiltins(BuiltinTable& table);

}  // namespace korvex
