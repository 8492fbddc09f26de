#pragma once
// The cpuclock builtin (0x103): the processor clock in Hz measured at
// start-up (a call before the measurement is done waits for it).
namespace korvex {

class BuiltinTable;
class DetectedCpu;

void registerCpuBuiltins(BuiltinTable& table, DetectedCpu& cpu);

}  // namespace korvex
