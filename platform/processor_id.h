#pragma once
// What the processor says about itself through its identification
// instruction (x86 cpuid): the vendor string, the signature of leaf 1 and
// its feature bits. Processors without the instruction (and other
// architectures) report none.
#include <array>
#include <cstdint>

namespace korvex::platform {

struct ProcessorId {
    bool hasIdInstruction = false;
    std::array<char, 13> vendor{};  // 12 characters and a terminator
    std::uint32_t signature = 0;    // stepping bits 0-3, model 4-7, family 8-11
    std::uint32_t features = 0;     // leaf 1, register d
};

ProcessorId identifyProcessor();

}  // namespace korvex::platform
