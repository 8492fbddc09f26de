#pragma once
// The interpreter: executes a task's code one step at a time. A step runs up
// to and including the next builtin call or subroutine call.
#include <cstdint>

namespace korvex {

struct ScriptTask;

// Runs one step; returns the task's `ended` flag. Steps run from the
// image's step programs (script/step_program.h).
std::int32_t runStep(ScriptTask& task);
// The same step straight from the bytes, one instruction after the other:
// the reference the step programs are tested against.
std::int32_t runStepPlain(ScriptTask& task);

// The scheduler's inner loop: while the task is due at turn time t (its wake
// time before t, no quit request) it runs step after step, each with
// `frameWait` cleared first, and stops when a step made it wait for the
// current frame. True when a step ended the task.
bool runDueSteps(ScriptTask& task, std::int32_t t);

}  // namespace korvex
