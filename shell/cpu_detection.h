#pragma once
// CPU detection: which of the 21 CPU types the processor is, whether it has
// MMX (the brightness code uses it) and a cycle counter (the game clock's
// source), and its clock rate measured against the millisecond timer.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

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
// as 32 million cycles. Takes about a second (no time on a virtual clock),
// with a cycle counter mostly asleep; a `stop` that becomes true ends it
// early, the rate unchanged.
void measureCpuClock(CpuInfo& cpu, platform::Clock& clock, const std::atomic<bool>* stop = nullptr);

// The processor as detection found it. The identification is there at
// once; the clock measurement takes a second, so it runs on a thread of its
// own and only the readers of the rate (the cpuclock builtin, the CPU
// information box) wait for it, through info().
class DetectedCpu {
public:
    DetectedCpu() = default;
    ~DetectedCpu();  // a running measurement is stopped
    DetectedCpu(const DetectedCpu&) = delete;
    DetectedCpu& operator=(const DetectedCpu&) = delete;

    // identifyCpu of this processor, then measureCpuClock in the
    // background over `clock`, which nothing else may read until info()
    // returned. Again later: the type and rate are detected anew.
    void detect(platform::Clock& clock);
    // Everything, the measured rate included: waits for the measurement.
    CpuInfo& info();
    // The identification (type, MMX, cycle counter) without waiting.
    const CpuInfo& identification() const { return cpu_; }
    // The CPU type, as detection found it or the menu set it, without
    // waiting: the measurement writes only the rate.
    std::int32_t& type() { return cpu_.cpuType; }

private:
    void finish();

    CpuInfo cpu_;
    CpuInfo measured_;  // the measuring thread's own copy
    std::thread measuring_;
    std::atomic<bool> stop_{false};
};

// The text of the CPU information box (Shift-JIS), and its caption.
std::string cpuInfoText(const CpuInfo& cpu);
std::string cpuInfoCaption();

}  // namespace korvex
