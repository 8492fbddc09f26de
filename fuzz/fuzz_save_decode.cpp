// The save decoder on arbitrary files: it must never read outside the file
// or write outside the content, and what it accepts must encode back to a
// file that decodes to the same content.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "script/save_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korvex::DecodedSave decoded = korvex::decodeSave(std::span(data, size));
    if (decoded.status != korvex::SaveDecodeStatus::ok) return 0;
    // Big contents are rare here; keep the round trip cheap.
    if (decoded.content.size() > (1u << 16)) return 0;
    std::vector<std::uint8_t> again = korvex::encodeSave(decoded.content);
    if (korvex::decodeSave(again).content != decoded.content) std::abort();
    return 0;
}
