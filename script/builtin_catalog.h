#pragma once
// The names of every builtin code, whichever subsystem implements it. The
// assembler, the disassembler and error messages read them from here; codes
// without a name are written as numbers.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvex {

struct BuiltinName {
    std::int32_t code;
    std::string_view name;
};

// Every named builtin, by code. A name given to two codes (goto) is listed
// once, with its first code.
std::span<const BuiltinName> builtinNames();

// The name of a code, or an empty view when it has none.
std::string_view builtinName(std::int32_t code);
std::optional<std::int32_t> builtinCode(std::string_view name);

}  // namespace korvex
