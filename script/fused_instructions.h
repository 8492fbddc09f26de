#pragma once
// Fused instructions: the fast paths for the instruction runs that compiled
// scripts are made of, a push of a literal or a variable reference followed,
// within the same step, by the operator or control builtin that takes it
// again:
//
//   push $v, ++ / --                          in-place update
//   push $v, push n|$w, = / += / -=           assignment, in-place update
//   push n|$v, push n|$w, operator            an operator on two integers
//   push $v, call arg                         the argument into $v
//   push @L, call goto                        a jump
//   push @L, push n|$v, call ifgoto/nifgoto   a conditional jump
//   push @L, push n|$v, push n|$w, operator, call ifgoto/nifgoto
//
// A step program holds the fused operation followed by the plain operations
// of its instructions. The fused one runs only where its instructions would
// run without a message: integer operands in literals or in single-value
// variables that exist, and a pool and a stack that could take the pushes.
// Its effect is then exactly theirs, pool included (the cells the pushes
// would take and the operator give back are never taken); cells differ only
// in which pool cell holds a value, which nothing can see. Otherwise the
// plain operations run, and they report what they report.
//
// While steps chain (see kNextStep), two runs also take in the step after
// them, through the step program the interpreter found there last time: a
// call whose subroutine starts with `push $v, call arg` moves the last
// value straight into $v, and an operator and return whose caller goes on
// with an assignment of the returned value stores it straight into the
// variable.
#include <cstdint>

#include "script/step_program.h"

namespace korvex {

class BuiltinTable;

namespace fused {

// A fusable run: its length in instructions (0 when there is none at an
// offset) and in bytes, and the operation that runs it.
struct Run {
    std::int32_t instructions = 0;
    std::int32_t bytes = 0;
    StepOp op;
};

// The run that starts at offset `at`, its bytes inside the image and its
// control builtins bound to the control builtins (see BuiltinTable::runs).
Run find(const BuiltinTable& builtins, const std::uint8_t* code, std::int32_t size,
         std::int32_t at);

}  // namespace fused
}  // namespace korvex
