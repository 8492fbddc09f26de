// Fuzzes the loader with FC pictures ("FC", or "Fc" with its check byte when
// bit 0 of the prefix's spare byte is set), drawn into frames of every depth
// at positions and with loader parameters taken from the input.
#include "fuzz/picture_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* kind = size > 7 && (data[7] & 1) ? "Fc" : "FC";
    korvex::fuzzing::drawFuzzedPicture(data, size, kind);
    return 0;
}
