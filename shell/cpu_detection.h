#pragma once
// CPU detection: which of the 21 CPU types the processor is, whether it has
// MMX (the brightness code uses it) and a cycle counter (the game clock's
// source), and its clock rate measured against the millisecond timer.
#include <array>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/processor_id.h"

namespace korvex {

struct CpuInfo {
    std::array<char, 13> cpuVendor{};  // 12 characters and a terminator
    std::int32_t cpuFamily = 0, cpuModel = 0, cpuStepping = 0;
    std::uint32_t cpuFeatures = 0;  // bit 0 FPU, bit 4 cycle counter, bit 23 MMX
    bool hasMmx = false;
    bool hasTsc = false;       // the game clock's useCycleCounter
    std::int32_t cpuType = 0;  // index into kCpuTypes; detection or the menu sets it
    std::int32_t cpuClockHz = 33'000'000;
    std::uint64_t tscPerSecond = 0;  // cycle-counter ticks in the measured second
};

// The type of an identified processor by vendor, family and model.
std::int32_t classifyCpu(const platform::ProcessorId& id);

// Fills in the identification of `id` and its type (no clock measurement).
void identifyCpu(CpuInfo& cpu, const platform::ProcessorId& id);

// Measures cpuClockHz: with a cycle counter, the counter's ticks over one
// second of the millisecond timer; without, the time of a fixed loop taken
// as 32 million cycles. Blocks for about a second (no time on a virtual clock).
void measureCpuClock(CpuInfo& cpu, platform::Clock& clock);

// identifyCpu of this processor, then measureCpuClock.
void detectCpu(CpuInfo& cpu, platform::Clock& clock);

// The text of the CPU information box (Shift-JIS), and its caption.
std::string cpuInfoText(const CpuInfo& cpu);
std::string cpuInfoCaption();

}  // namespace korvex
