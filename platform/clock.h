#pragma once
// The time sources the engine's game clock is built on: a millisecond timer
// and a cycle counter. Both are monotonic; the millisecond value wraps at 2^32.
//
// Ownership: the Platform owns its Clocks for the whole run. Each is read by
// one thread: the main thread, or the CPU clock measurement for its own.
#include <cstdint>
#include <memory>

namespace korvex::platform {

// A moment of local (wall-clock) time.
struct LocalTime {
    int year, month, day;  // month 1-12, day of the month 1-31
    int weekday;           // 0 = Sunday
    int hour, minute, second, millisecond;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start (the multimedia timer).
    virtual std::uint32_t milliseconds() = 0;
    // A high-resolution counter that counts cycles of some fixed rate; the
    // CPU detection measures that rate against milliseconds().
    virtual std::uint64_t cycles() = 0;
    // The rate cycles() counts at, as the counter is built (the game clock
    // scales it by this, not by a measurement).
    virtual std::uint64_t cyclesPerSecond() const = 0;
    // The current local date and time.
    virtual LocalTime localTime() = 0;
    // Waits this long (a virtual clock only moves its time on).
    virtual void sleep(std::uint32_t ms) = 0;
};

// The operating system's clocks.
std::unique_ptr<Clock> makeSystemClock();

}  // namespace korvex::platform
