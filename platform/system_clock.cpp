// The operating system's clocks: a monotonic clock for the timer and the
// cycle counter (nanoseconds), the local time zone for dates.
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/clock.h"

namespace korvex::platform {
namespace {

// Both counters run from the object's construction on the steady clock, so setting the system time
// moves only localTime().
class SystemClock final : public Clock {
public:
    std::uint32_t milliseconds() override {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        // Wraps to 0 after 2^32 ms, about 49.7 days; an unsigned difference of two readings stays
        // right across one wrap.
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }
    // Must match the nanoseconds that cycles() counts.
    std::uint64_t cyclesPerSecond() const override { return 1'000'000'000; }
    std::uint64_t cycles() override {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    }
    LocalTime localTime() override {
        // One reading gives both the seconds and the milliseconds; two could fall on either side
        // of a second's end.
        auto now = std::chrono::system_clock::now();
        std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm tm{};
        localtime_r(&seconds, &tm);
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
        // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1; the weekday
        // stays 0 for Sunday.
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
                tm.tm_hour,        tm.tm_min,     tm.tm_sec,  static_cast<int>(ms.count())};
    }
    void sleep(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<Clock> makeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace korvex::platform
