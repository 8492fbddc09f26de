#include "shell/cpu_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <sstream>

#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "shell/cpu_types.h"
#include "shell/menu_commands.h"
#include "shell/runtime.h"
#include "support/test_game.h"

namespace korvex {
namespace {

// Packs the signature with a fixed stepping of 3, so family 5, model 8 becomes 0x583. Family and
// model must each fit in 4 bits, or they would run into the neighbouring field. At most 12 vendor
// characters are copied, without a terminator.
platform::ProcessorId processor(const char* vendor, int family, int model, std::uint32_t features) {
    platform::ProcessorId id;
    id.hasIdInstruction = true;
    std::memcpy(id.vendor.data(), vendor, std::min<std::size_t>(std::strlen(vendor), 12));
    id.signature = static_cast<std::uint32_t>(family << 8 | model << 4 | 3);
    id.features = features;
    return id;
}

constexpr std::uint32_t kFpu = 1, kTsc = 1 << 4, kMmx = 1 << 23;

TEST(CpuDetection, ClassifiesByVendorFamilyAndModel) {
    struct Case {
        const char* vendor;
        int family, model;
        std::uint32_t features;
        std::int32_t type;
    };
    for (const Case& c : {
             // The feature bits matter as much as the model: family 5, model 8 from AuthenticAMD
             // is 12 with MMX and 1 without. Types 1 and 2 catch what no other rule matches,
             // without and with MMX, whether the vendor is unknown or just the model.
             Case{"GenuineIntel", 4, 0, 0, 3},     Case{"GenuineIntel", 4, 0, kFpu, 4},
             Case{"GenuineIntel", 5, 2, 0, 5},     Case{"GenuineIntel", 5, 4, kMmx, 7},
             Case{"GenuineIntel", 6, 1, 0, 6},     Case{"GenuineIntel", 6, 5, kMmx, 8},
             Case{"GenuineIntel", 15, 0, kMmx, 2}, Case{"AuthenticAMD", 4, 0, 0, 9},
             Case{"AuthenticAMD", 5, 1, 0, 10},    Case{"AuthenticAMD", 5, 6, kMmx, 11},
             Case{"AuthenticAMD", 5, 7, 0, 1},     Case{"AuthenticAMD", 5, 8, kMmx, 12},
             Case{"AuthenticAMD", 5, 8, 0, 1},     Case{"AuthenticAMD", 5, 13, kMmx, 13},
             Case{"AuthenticAMD", 6, 2, kMmx, 14}, Case{"CyrixInstead", 6, 0, kMmx, 15},
             Case{"CyrixInstead", 6, 0, 0, 1},     Case{"CentaurHauls", 5, 4, 0, 16},
             Case{"CentaurHauls", 5, 8, kMmx, 17}, Case{"CentaurHauls", 5, 9, 0, 18},
             Case{"CentaurHauls", 6, 9, kMmx, 2},  Case{"RiseRiseRise", 5, 2, 0, 19},
             Case{"RiseRiseRise", 5, 9, kMmx, 20}, Case{"SomeoneElse!", 5, 8, 0, 1},
         }) {
        EXPECT_EQ(classifyCpu(processor(c.vendor, c.family, c.model, c.features)), c.type)
            << c.vendor << " " << c.family << " " << c.model;
    }
}

TEST(CpuDetection, IdentificationFillsTheInformation) {
    CpuInfo cpu;
    identifyCpu(cpu, processor("AuthenticAMD", 5, 8, kFpu | kTsc | kMmx));
    EXPECT_STREQ(cpu.cpuVendor.data(), "AuthenticAMD");
    EXPECT_EQ(cpu.cpuFamily, 5);
    EXPECT_EQ(cpu.cpuModel, 8);
    EXPECT_EQ(cpu.cpuStepping, 3);
    EXPECT_TRUE(cpu.hasMmx);
    EXPECT_TRUE(cpu.hasTsc);
    EXPECT_EQ(cpu.cpuType, 12);

    // Uses the same CpuInfo again on purpose: the vendor, model, features and flags of the first
    // processor must all be cleared, not just the type changed.
    identifyCpu(cpu, platform::ProcessorId{});  // no identification instruction
    EXPECT_EQ(cpu.cpuType, 0);
    EXPECT_EQ(cpu.cpuFamily, 4);
    EXPECT_EQ(cpu.cpuModel, 0);
    EXPECT_EQ(cpu.cpuFeatures, 0u);
    EXPECT_FALSE(cpu.hasMmx);
    EXPECT_FALSE(cpu.hasTsc);
    EXPECT_STREQ(cpu.cpuVendor.data(), "");
}

// A clock that answers scripted millisecond readings (then the last one
// plus one per reading) and a cycle counter of 3 per millisecond read.
class ScriptedClock final : public platform::Clock {
public:
    explicit ScriptedClock(std::deque<std::uint32_t> ms) : ms_(std::move(ms)) {}
    std::uint32_t milliseconds() override {
        ++readings;
        if (!ms_.empty()) {
            last_ = ms_.front();
            ms_.pop_front();
        } else {
            ++last_;
        }
        return last_;
    }
    std::uint64_t cycles() override { return std::uint64_t{last_} * 3; }
    std::uint64_t cyclesPerSecond() const override { return 3000; }
    platform::LocalTime localTime() override { return {}; }
    void sleep(std::uint32_t ms) override { last_ += ms; }
    int readings = 0;

private:
    std::deque<std::uint32_t> ms_;
    std::uint32_t last_ = 0;
};

TEST(CpuClock, WithACycleCounterCountsTicksOverOneSecond) {
    std::ostringstream sink;
    platform::Platform headless = platform::makeHeadlessPlatform(sink);
    CpuInfo cpu;
    cpu.hasTsc = true;
    measureCpuClock(cpu, *headless.clock);
    // The virtual counter runs at 1 GHz.
    EXPECT_EQ(cpu.tscPerSecond, 1'000'000'000u);
    EXPECT_EQ(cpu.cpuClockHz, 1'000'000'000);

    ScriptedClock clock({7, 7, 8});  // edge at 8, then one ms per reading
    measureCpuClock(cpu, clock);
    EXPECT_EQ(cpu.tscPerSecond, 3000u);
    EXPECT_EQ(cpu.cpuClockHz, 3000);
    // The second is slept through, not spun: a spin reads the clock for
    // every millisecond.
    EXPECT_LT(clock.readings, 100);
}

// CpuInfo starts without a cycle counter, which selects the timed loop. Timing runs from the edge
// at 5 to 325, and 320 ms for 100 MHz puts the loop at 32,000,000 cycles. In 1 ms that would be 32
// GHz, so the result is held at the largest int32.
TEST(CpuClock, WithoutACycleCounterTimesTheFixedLoop) {
    CpuInfo cpu;
    ScriptedClock slow({0, 0, 5, 325});  // the loop took 320 ms: 100 MHz
    measureCpuClock(cpu, slow);
    EXPECT_EQ(cpu.cpuClockHz, 100'000'000);
    ScriptedClock fast({0, 5, 6});  // 1 ms: the rate would not fit 32 bits
    measureCpuClock(cpu, fast);
    EXPECT_EQ(cpu.cpuClockHz, 2147483647);
}

TEST(CpuInfoBox, ShowsTheIdentificationClockAndType) {
    CpuInfo cpu;
    // The flags FPU (bit 0) and MMX (bit 23) appear as Caps 00800001. The time stamp counter flag
    // is left out, so the box has to say that RDTSC can't be used.
    identifyCpu(cpu, processor("GenuineIntel", 6, 5, kFpu | kMmx));
    // Set by hand in place of a measurement; the box shows whole megahertz.
    cpu.cpuClockHz = 450'000'000;
    EXPECT_EQ(platform::sjisToUtf8(cpuInfoText(cpu)),
              "ＣＰＵ情報\n\tＣＰＵメーカ情報：｢GenuineIntel｣\n"
              "\tＣＰＵタイプ情報：Family  6 Model  5 Step  3 Caps 00800001\n"
              "\tＣＰＵクロック　：450MHz\n\tＣＰＵクロック数測定命令(RDTSC)使用不可\n"
              "ゲーム上設定\n\tＣＰＵタイプ：Ｐｅｎｔｉｕｍ||・!!!/Ｃｅｌｅｒｏｎ\n");
    EXPECT_EQ(platform::sjisToUtf8(cpuInfoCaption()), "ＣＰＵ動作モード");
}

TEST(CpuTypes, EveryNameAndMenuItemIsShiftJis) {
    for (const CpuType& t : kCpuTypes) {
        EXPECT_TRUE(platform::utf8ToSjis(t.name).has_value()) << t.name;
        // Some types have no menu entry and hold a null pointer here, which must not reach the
        // conversion.
        if (t.menuItem) {
            EXPECT_TRUE(platform::utf8ToSjis(t.menuItem).has_value()) << t.menuItem;
        }
    }
    // The type number from classifyCpu is the index into this table: 13 is also what AuthenticAMD
    // family 5, model 13 gives above. Inserting a row would shift the types after it.
    EXPECT_STREQ(kCpuTypes[13].menuItem, "AMD-K6-Ⅲ");
    EXPECT_EQ(kCpuTypes[10].menuId, 40053);
}

// The game clock takes the counter at its own rate at once; the processor
// clock is measured beside the game on a clock of its own, so the game's
// virtual time is not spent on it, and cpuclock answers the measured rate.
TEST(CpuClock, MeasuredBesideTheGameAndAnsweredByCpuclock) {
    testing::TempGame game;
    game.writeScript("autoexec", R"(
        push $0
        call time
        assign
        push $1
        call cpuclock
        assign
        call title "{$0} {$1}"
        call end
    )");
    testing::TestRuntime test(game.root());
    EXPECT_EQ(test.runtime().clock().useCycleCounter, test.runtime().cpu().hasTsc);
    test.run(1000);
    std::vector<std::string> titles = testing::titles(test.lines());
    ASSERT_EQ(titles.size(), 1u);
    int time = std::stoi(titles[0]);
    EXPECT_LT(time, 100);
    if (test.runtime().cpu().hasTsc) {  // the virtual counter runs at 1 GHz
        EXPECT_EQ(titles[0].substr(titles[0].find(' ') + 1), "1000000000");
    }
}

// A clock whose millisecond timer stops after its first edge: a cycle-counter
// measurement over it never ends by itself.
class StoppedClock final : public platform::Clock {
public:
    std::uint32_t milliseconds() override { return readings_++ == 0 ? 0 : 1; }
    std::uint64_t cycles() override { return 0; }
    std::uint64_t cyclesPerSecond() const override { return 1000; }
    platform::LocalTime localTime() override { return {}; }
    void sleep(std::uint32_t) override {}

private:
    std::atomic<int> readings_{0};
};

TEST(CpuClock, TheIdentificationIsThereAtOnceAndARunningMeasurementStopsWithTheProgram) {
    StoppedClock clock;
    auto cpu = std::make_unique<DetectedCpu>();
    cpu->detect(clock);
    EXPECT_EQ(cpu->identification().cpuType, classifyCpu(platform::identifyProcessor()));
    EXPECT_EQ(cpu->identification().cpuClockHz, 33'000'000);  // not measured yet
    cpu.reset();  // returns although the measurement would never end
}

// The main window's menu shows and sets the CPU type while the clock is
// still being measured (a measurement that never ends here): the window's
// first frame does not wait for the second the measurement takes.
TEST(CpuClock, TheMenuReadsAndSetsTheTypeWithoutWaitingForTheMeasurement) {
    testing::TempGame folder;
    std::ostringstream sink;
    platform::Platform headless = platform::makeHeadlessPlatform(sink);
    headless.measuringClock = std::make_unique<StoppedClock>();
    auto runtime = std::make_unique<Runtime>(std::move(headless), folder.root());
    runtime->detectProcessor();
    runtime->mainWindow().menuInitialisation();
    EXPECT_EQ(runtime->cpuType(), classifyCpu(platform::identifyProcessor()));
    runMenuCommand(*runtime, 40012);
    EXPECT_EQ(runtime->cpuType(), 5);
    runtime.reset();  // stops the measurement
}

}  // namespace
}  // namespace korvex
