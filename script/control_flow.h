#pragma once
// The control builtins that the interpreter also runs in place, fused with
// the pushes before them, when their codes are bound to them (see
// BuiltinTable::runs), and the parts of them it shares.
#include <cstdint>

#include "script/task.h"

namespace korvex {

void builtinGoto(ScriptTask& task);
void builtinIfGoto(ScriptTask& task);
void builtinNifGoto(ScriptTask& task);
void builtinArg(ScriptTask& task);
void builtinReturn(ScriptTask& task);

// ifgoto (jumpOnZero) or nifgoto with an integer condition and a label.
void conditionalJump(ScriptTask& task, bool jumpOnZero, std::int32_t condition,
                     std::int32_t offset);
// The jump of conditionalJump, taken: pc becomes the label, a negative
// one is a runtime error.
void jumpToLabel(ScriptTask& task, bool jumpOnZero, std::int32_t offset);

// arg once its target entry was found: the next argument goes into it and
// the frame base moves down.
void assignArgument(ScriptTask& task, ValueCell** entry);
// arg's last part: the frame base moves down one entry, never below the
// bottom of the stack (even when no argument was left).
inline void lowerFrameBase(ScriptTask& task) {
    std::int32_t& base = task.frameBase[task.frameDepth - 1];
    if (base > 0) --base;
}

}  // namespace korvex
