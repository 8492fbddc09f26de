#pragma once
// Load statistics of the statistics overlay: milliseconds spent per activity,
// turned every 500 ms into per-mille of wall time.
#include <array>
#include <cstdint>

namespace korvex {

enum class Load { scripts, screenUpdate, pacing, frameStep, composition, present };

struct LoadStatistics {
    std::array<std::int32_t, 6> spent_ms{};
    std::array<std::int32_t, 6> rate{};  // per mille, from the last sample

    void add(Load what, std::int32_t ms) { spent_ms[static_cast<int>(what)] += ms; }
    std::int32_t rateOf(Load what) const { return rate[static_cast<int>(what)]; }

    // Every accumulator becomes spent * 1000 / elapsed and starts again.
    void sample(std::int32_t elapsed_ms) {
        for (std::size_t i = 0; i < spent_ms.size(); ++i) {
            rate[i] = elapsed_ms > 0
                          ? static_cast<std::int32_t>(std::int64_t{spent_ms[i]} * 1000 / elapsed_ms)
                          : 0;
            spent_ms[i] = 0;
        }
    }
};

}  // namespace korvex
