#pragma once
// The cpuclock builtin (0x103): the processor clock in Hz measured at start-up.
namespace korvex {

class BuiltinTable;
struct CpuInfo;

void registerCpuBuiltins(BuiltinTable& table, CpuInfo& cpu);

}  // namespace korvex
