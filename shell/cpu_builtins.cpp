/*
 * Gives scripts the measured clock rate; the call goes through info(), so it may block until the
 * measuring thread has ended.
 */
#include "shell/cpu_builtins.h"

#include "script/builtin_table.h"
#include "script/engine.h"
#include "shell/cpu_detection.h"

namespace korvex {
namespace {

void builtinCpuClock(DetectedCpu& cpu, ScriptTask& task) { pushInt(task, cpu.info().cpuClockHz); }

}  // namespace

void registerCpuBuiltins(BuiltinTable& table, DetectedCpu& cpu) {
    table.add<builtinCpuClock>(0x103, cpu);
}

}  // namespace korvex
