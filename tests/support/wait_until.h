#pragma once
// Waiting on observable state with a deadline.
#include <chrono>
#include <thread>

namespace korvex::testing {

// Asks `condition` every `every` until it holds or `timeout` has passed; its
// last answer. Tests wait on what they can observe, not for a time a
// busy machine may need more of.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds every = std::chrono::milliseconds(100)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

}  // namespace korvex::testing
