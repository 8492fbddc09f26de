/*
 * Registers builtin 0x103, which pushes the clock rate held in the CpuInfo as an integer result.
 */
#include "shell/cpu_builtins.h"

#include "script/builtin_table.h"
#include "script/engine.h"
#include "shell/cpu_detection.h"

namespace korvex {
namespace {

void builtinCpuClock(CpuInfo& cpu, ScriptTask& task) { pushInt(task, cpu.cpuClockHz); }

}  // namespace

void registerCpuBuiltins(BuiltinTable& table, CpuInfo& cpu) {
    table.add<builtinCpuClock>(0x103, cpu);
}

}  // namespace korvex
