#pragma once
// Real time, simulated: a clock that moves forward a little at every reading
// (the loop's own work) and a window whose waits move it forward as a sleep
// would, ending early at the events the test schedules. Runs that sleep and
// runs that spin can then be compared turn for turn, without real time.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "support/fake_window.h"

namespace korvex::testing {

class SimulatedClock final : public platform::Clock {
public:
    std::int64_t now_us = 0;
    std::int64_t readCost_us = 1;  // added by every reading
    long readings = 0;

    std::uint32_t milliseconds() override { return static_cast<std::uint32_t>(read() / 1000); }
    // A 1 GHz counter.
    std::uint64_t cycles() override { return static_cast<std::uint64_t>(read()) * 1000; }
    std::uint64_t cyclesPerSecond() const override { return 1'000'000'000; }
    platform::LocalTime localTime() override { return {2000, 1, 1, 6, 0, 0, 0, 0}; }
    void sleep(std::uint32_t ms) override { now_us += std::int64_t{ms} * 1000; }

private:
    std::int64_t read() {
        ++readings;
        std::int64_t t = now_us;
        now_us += readCost_us;
        return t;
    }
};

class SimulatedWindow final : public FakeWindow {
public:
    explicit SimulatedWindow(SimulatedClock& clock) : clock_(clock) {}

    bool waits = true;                   // canWait()
    std::vector<std::int64_t> events;    // times (us) of expose events, ascending
    std::vector<std::int64_t> waitsFor;  // every waitForEvent timeout (us)
    std::vector<std::int64_t> pumpedAt;  // time of every pump (us)
    std::vector<std::string> titles;     // every caption set
    // Called after every wait with the time it ended (a sound card playing
    // in real time, say).
    std::function<void(std::int64_t now_us)> afterWait;

    void setTitle(std::string_view title) override { titles.emplace_back(title); }

    void pumpEvents(platform::WindowEvents& receiver) override {
        pumpedAt.push_back(clock_.now_us);
        while (next_ < events.size() && events[next_] <= clock_.now_us) {
            ++next_;
            receiver.windowExposed();
        }
    }
    bool canWait() const override { return waits; }
    bool waitForEvent(std::int32_t timeout_us) override {
        waitsFor.push_back(timeout_us);
        std::int64_t wake =
            clock_.now_us + (timeout_us >= 1000 ? timeout_us / 1000 * 1000 : timeout_us);
        bool pending = next_ < events.size() && events[next_] < wake;
        // A long wait ends at the event; a short one sleeps, then looks.
        clock_.now_us =
            pending && timeout_us >= 1000 ? std::max(clock_.now_us, events[next_]) : wake;
        if (afterWait) afterWait(clock_.now_us);
        return pending;
    }

private:
    SimulatedClock& clock_;
    std::size_t next_ = 0;
};

}  // namespace korvex::testing
