// Fuzzes the loader with 8P pictures, drawn into frames of every depth at
// positions and with loader parameters taken from the input.
#include "fuzz/picture_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvex::fuzzing::drawFuzzedPicture(data, size, "8P");
    return 0;
}
