#pragma once
// (a x b) div c without overflow, for the placement and scaling of sprites,
// whose sizes and positions are sums and products of script integers.
#include <cstdint>
#include <limits>

namespace korvex {

__extension__ typedef __int128 WideInt;

// a x b / c truncated toward zero and kept inside the int64 range; c must not be 0.
inline std::int64_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
    WideInt q = static_cast<WideInt>(a) * b / c;
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    return q < lo ? lo : q > hi ? hi : static_cast<std::int64_t>(q);
}

}  // namespace korvex
