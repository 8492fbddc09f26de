// Fuzzes the loader with Windows bitmaps, drawn into frames of every depth at
// positions and with loader parameters taken from the input.
#include "fuzz/picture_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvex::fuzzing::drawFuzzedPicture(data, size, "BM");
    return 0;
}
