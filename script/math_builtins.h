#pragma once
// Builtins 0x80-0x92, 0x95 and 0x96: absolute value and sign, rounding, roots,
// trigonometry, logarithms and powers, the random generator and the
// nearness test. Reals are computed in double precision and rounded to
// single precision when the result is stored.
namespace korvex {

class BuiltinTable;

void registerMathBuiltins(BuiltinTable& table);

}  // namespace korvex
