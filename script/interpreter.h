#pragma once
// The interpreter: executes a task's code one step at a time. A step runs up
// to and including the next builtin call or subroutine call.
#include <cstdint>

namespace korvex {

struct ScriptTask;

// Runs one step; returns the task's `ended` flag.
std::int32_t runStep(ScriptTask& task);

}  // namespace korvex
