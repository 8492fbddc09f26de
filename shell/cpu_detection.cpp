/*
 * Identifies the processor at once and measures its clock rate on a background thread. detect()
 * fills cpu_ and starts measureCpuClock() on a separate copy, measured_; finish() joins the thread
 * and carries only the two rate fields back, so a type set through type() in the meantime
 * survives. The vendor functions answer -1 for what they do not know, and classifyCpu() turns that
 * into a general type.
 */
#include "shell/cpu_detection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/text_encoding.h"
#include "shell/cpu_types.h"

namespace korvex {
namespace {

constexpr std::uint32_t kFeatureFpu = 1u << 0;
constexpr std::uint32_t kFeatureTsc = 1u << 4;
constexpr std::uint32_t kFeatureMmx = 1u << 23;

std::int32_t intelType(std::int32_t family, std::uint32_t features, bool mmx) {
    switch (family) {
        // Only family 4 looks at the FPU bit; the later families are told apart by MMX.
        case 4: return (features & kFeatureFpu) ? 4 : 3;
        case 5: return mmx ? 7 : 5;
        case 6: return mmx ? 8 : 6;
    }
    return -1;
}

std::int32_t amdType(std::int32_t family, std::int32_t model, bool mmx) {
    if (family == 4) return 9;
    if (family == 6) return 14;
    if (family != 5) return -1;
    if (model < 6) return 10;
    if (model <= 7) return mmx ? 11 : 1;
    if (model == 8) return mmx ? 12 : 1;
    // The tests above ascend, so this covers models 9 to 15. From model 6 up, a processor without
    // MMX gets the general type 1.
    return mmx ? 13 : 1;
}

std::int32_t centaurType(std::int32_t family, std::int32_t model) {
    if (family != 5) return -1;
    switch (model) {
        case 4: return 16;
        case 8: return 17;
        case 9: return 18;
    }
    return -1;
}

std::int32_t riseType(std::int32_t family, std::int32_t model) {
    if (family != 5) return -1;
    if (model == 0 || model == 2) return 19;
    if (model == 8 || model == 9) return 20;
    return -1;
}

bool stopped(const std::atomic<bool>* stop) {
    // A null pointer means the measurement cannot be stopped. Relaxed order is enough because the
    // flag guards no other data; the results are handed over by the join.
    return stop && stop->load(std::memory_order_relaxed);
}

// Waits for the millisecond timer to change and answers its new value.
std::uint32_t nextTimerEdge(platform::Clock& clock, const std::atomic<bool>* stop) {
    // Starting on a change of the timer avoids counting a partly elapsed millisecond as a whole
    // one. When stopped, the value returned need not be an edge.
    std::uint32_t start = clock.milliseconds();
    std::uint32_t now;
    do {
        now = clock.milliseconds();
    } while (now == start && !stopped(stop));
    return now;
}

// 1,000,000 iterations of 16 dependent pairs (add 7, then double) on one
// register, about 32 cycles an iteration; the empty asm keeps every step.
void fixedCycleLoop() {
    std::uint32_t v = 1;
    for (int i = 0; i < 1'000'000; ++i) {
        for (int pair = 0; pair < 16; ++pair) {
            // v is unsigned, so the overflow that repeated doubling soon brings wraps around
            // instead of being undefined.
            v += 7;
            v *= 2;
            __asm__ __volatile__("" : "+r"(v));
        }
    }
}

}  // namespace

std::int32_t classifyCpu(const platform::ProcessorId& id) {
    // Signature 0x543 means family 5, model 4, stepping 3; with the vendor CentaurHauls that gives
    // type 16.
    auto family = static_cast<std::int32_t>((id.signature >> 8) & 0xF);
    auto model = static_cast<std::int32_t>((id.signature >> 4) & 0xF);
    bool mmx = (id.features & kFeatureMmx) != 0;
    // The view ends at the first null byte, so id.vendor must be terminated.
    std::string_view vendor(id.vendor.data());
    std::int32_t type = -1;
    if (vendor == "GenuineIntel") {
        type = intelType(family, id.features, mmx);
    } else if (vendor == "AuthenticAMD") {
        type = amdType(family, model, mmx);
    } else if (vendor == "CyrixInstead") {
        if (family == 6 && mmx) type = 15;
    } else if (vendor == "CentaurHauls") {
        type = centaurType(family, model);
    } else if (vendor == "RiseRiseRise") {
        type = riseType(family, model);
    }
    return type >= 0 ? type : (mmx ? 2 : 1);
}

void identifyCpu(CpuInfo& cpu, const platform::ProcessorId& id) {
    // Cleared first so that the early return below leaves it false; measureCpuClock() then takes
    // the timed loop. The rate fields are not touched here.
    cpu.hasTsc = false;
    if (!id.hasIdInstruction) {
        cpu.cpuVendor = {};
        cpu.cpuFamily = 4, cpu.cpuModel = 0, cpu.cpuStepping = 0;
        cpu.cpuFeatures = 0;
        cpu.hasMmx = false;
        cpu.cpuType = 0;
        return;
    }
    cpu.cpuVendor = id.vendor;
    cpu.cpuVendor[12] = '\0';
    cpu.cpuFamily = static_cast<std::int32_t>((id.signature >> 8) & 0xF);
    cpu.cpuModel = static_cast<std::int32_t>((id.signature >> 4) & 0xF);
    cpu.cpuStepping = static_cast<std::int32_t>(id.signature & 0xF);
    cpu.cpuFeatures = id.features;
    cpu.hasMmx = (id.features & kFeatureMmx) != 0;
    cpu.cpuType = classifyCpu(id);
    cpu.hasTsc = (id.features & kFeatureTsc) != 0;
}

// The clock measurement's sleeps: pieces of at most this, and the last
// milliseconds before the edge are spun instead.
constexpr std::uint32_t kSleepPieceMs = 20, kSpunMs = 2;

void measureCpuClock(CpuInfo& cpu, platform::Clock& clock, const std::atomic<bool>* stop) {
    std::uint32_t t0 = nextTimerEdge(clock, stop);
    if (cpu.hasTsc) {
        std::uint64_t start = clock.cycles();
        // The second is slept through, in short pieces so that a stop is
        // seen soon; only its last milliseconds are spun, to end at the edge.
        for (std::uint32_t elapsed; (elapsed = clock.milliseconds() - t0) < 1000;) {
            if (stopped(stop)) return;
            // At elapsed 0 the sleep is min(998, 20) = 20 ms, at 990 it is 8 ms, and with 2 ms or
            // less left the loop spins. The unsigned difference stays right when the timer wraps.
            std::uint32_t left = 1000 - elapsed;
            if (left > kSpunMs) clock.sleep(std::min(left - kSpunMs, kSleepPieceMs));
        }
        cpu.tscPerSecond = clock.cycles() - start;
        // The low 32 bits, as long as they make a usable (positive) rate.
        auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(cpu.tscPerSecond));
        // 3,000,000,000 ticks read as a negative number, so the previous rate stays; tscPerSecond
        // keeps the full count either way.
        if (low > 0) cpu.cpuClockHz = low;
        return;
    }
    fixedCycleLoop();
    std::int64_t elapsed = static_cast<std::int32_t>(clock.milliseconds() - t0);
    // Keeps the division below from dividing by zero. It yields whole megahertz: 100 ms gives 320
    // MHz, while 14 ms gives 2285 MHz, which is above the 32-bit maximum and is capped.
    if (elapsed < 1) elapsed = 1;
    // A fast processor runs the loop in under 15 ms, which would overflow
    // the 32-bit rate: it stays at the largest one.
    std::int64_t hz = 32000 / elapsed * 1'000'000;
    cpu.cpuClockHz = static_cast<std::int32_t>(hz > std::numeric_limits<std::int32_t>::max()
                                                   ? std::numeric_limits<std::int32_t>::max()
                                                   : hz);
}

DetectedCpu::~DetectedCpu() {
    // Set before the join, so that the sleeping measurement ends early. The thread uses members of
    // this object and must be gone before they are.
    stop_ = true;
    if (measuring_.joinable()) measuring_.join();
}

void DetectedCpu::detect(platform::Clock& clock) {
    // An earlier measurement has to be joined first: it writes measured_, and assigning to a
    // thread that is still joinable would terminate the program.
    finish();
    identifyCpu(cpu_, platform::identifyProcessor());
    // The copy gives the thread hasTsc and the rate so far, which remains if the measurement sets
    // none.
    measured_ = cpu_;
    measuring_ = std::thread([this, &clock] { measureCpuClock(measured_, clock, &stop_); });
}

CpuInfo& DetectedCpu::info() {
    finish();
    return cpu_;
}

void DetectedCpu::finish() {
    // After the join the thread is no longer joinable, so later calls return at once.
    if (!measuring_.joinable()) return;
    measuring_.join();
    cpu_.cpuClockHz = measured_.cpuClockHz;
    cpu_.tscPerSecond = measured_.tscPerSecond;
}

std::string cpuInfoText(const CpuInfo& cpu) {
    // Converted before formatting, so the texts inserted must be Shift-JIS too. Trail bytes start
    // at 0x40, above the percent sign, and so add no stray directives.
    std::string format = platform::sjis(
        "ＣＰＵ情報\n\tＣＰＵメーカ情報：｢%12s｣\n"
        "\tＣＰＵタイプ情報：Family %2d Model %2d Step %2d Caps %08x\n"
        "\tＣＰＵクロック　：%dMHz\n\tＣＰＵクロック数測定命令(RDTSC)使用%s\n"
        "ゲーム上設定\n\tＣＰＵタイプ：%s\n");
    std::string usable = platform::sjis(cpu.hasTsc ? "可" : "不可");
    // The type indexes a table, so one out of range shows an empty name instead.
    bool known = cpu.cpuType >= 0 && cpu.cpuType < kCpuTypeCount;
    std::string typeName = known ? platform::sjis(kCpuTypes[cpu.cpuType].name) : "";
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), cpu.cpuVendor.data(), cpu.cpuFamily,
                  cpu.cpuModel, cpu.cpuStepping, cpu.cpuFeatures, cpu.cpuClockHz / 1000 / 1000,
                  usable.c_str(), typeName.c_str());
    return text;
}

std::string cpuInfoCaption() { return platform::sjis("ＣＰＵ動作モード"); }

}  // namespace korvex
