#pragma once
// The script assembler: our text form of script object files (see
// docs/assembler.md). Tests, tools and the demo game are written in it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::assembly {

struct Assembly {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> errors;  // "line N: message", empty on success
    bool ok() const { return errors.empty(); }
};

Assembly assemble(std::string_view source);

}  // namespace korvex::assembly
