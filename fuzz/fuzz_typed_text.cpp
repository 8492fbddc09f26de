// Typed text as the window hands it over: any bytes, in pieces of any size
// as text events bring them, must queue only code page 932 characters, at
// most 256, and exactly the input's own when it is valid UTF-8 that code
// page can hold. The first byte chooses the size of the pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "display/display_state.h"
#include "platform/headless_input.h"
#include "platform/platform.h"
#include "platform/text_encoding.h"
#include "shell/input.h"
#include "shell/shell_settings.h"

namespace {

using namespace korvex;

// The queue as the bytes of its characters, emptying it.
std::string drain(CharacterQueue& queue) {
    std::string bytes;
    while (queue.size() > 0) {
        std::uint16_t c = queue.take();
        if (c > 0xFF) {
            bytes += static_cast<char>(c >> 8);
            if (!platform::isSjisLeadByte(static_cast<unsigned char>(c >> 8))) std::abort();
        }
        bytes += static_cast<char>(c & 0xFF);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream diagnostics;
    static platform::Platform headless = platform::makeHeadlessPlatform(diagnostics);
    if (size == 0) return 0;
    std::size_t piece = data[0] % 40 + 1;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    platform::HeadlessKeyboard keys;
    platform::HeadlessPads pads;
    ShellSettings settings;
    DisplayState display;
    Input input{keys, pads, *headless.window, settings, display, {}};
    std::size_t pieces = 0;
    for (std::size_t at = 0; at < text.size(); at += piece, ++pieces)
        charactersTyped(input, text.substr(at, piece));
    if (input.state.characters.size() > CharacterQueue::kCapacity) std::abort();
    std::string queued = drain(input.state.characters);

    // Whole characters only: what was queued is code page 932 as it stands.
    if (!platform::sjisToUtf8Exact(queued)) std::abort();
    // Valid text cut at no character: every character, in order.
    std::optional<std::string> expected = platform::utf8ToSjis(text);
    if (pieces <= 1 && expected) {
        std::size_t characters = 0, end = 0;
        while (end < expected->size() && characters < CharacterQueue::kCapacity) {
            end += platform::isSjisLeadByte(static_cast<unsigned char>((*expected)[end])) ? 2 : 1;
            ++characters;
        }
        if (queued != expected->substr(0, end)) std::abort();
    }
    return 0;
}
