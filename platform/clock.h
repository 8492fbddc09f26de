#pragma once
// The time sources the engine's game clock is built on: a millisecond timer
// and a cycle counter. Both are monotonic; the millisecond value wraps at 2^32.
//
// Ownership: the Platform owns its Clock for the whole run. Main thread only.
#include <cstdint>

namespace korvex::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start (the multimedia timer).
    virtual std::uint32_t milliseconds() = 0;
    // A high-resolution counter that counts cycles of some fixed rate; the
    // CPU detection measures that rate against milliseconds().
    virtual std::uint64_t cycles() = 0;
};

}  // namespace korvex::platform
