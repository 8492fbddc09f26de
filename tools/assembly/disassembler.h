#pragma once
// The disassembler: an object file as assembler text that assembles back to
// exactly the same bytes.
#include <cstdint>
#include <span>
#include <string>

namespace korvex::assembly {

std::string disassemble(std::span<const std::uint8_t> image);

}  // namespace korvex::assembly
