// The registry file's text on arbitrary bytes: every text parses, writing it
// again keeps every line, and the written text parses to the same keys and
// values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry.h"

namespace {

bool sameSections(const korvex::platform::RegistryText& a,
                  const korvex::platform::RegistryText& b) {
    if (a.sections.size() != b.sections.size()) return false;
    for (std::size_t i = 0; i < a.sections.size(); ++i) {
        const auto& x = a.sections[i];
        const auto& y = b.sections[i];
        if (x.name != y.name || x.lines.size() != y.lines.size()) return false;
        for (std::size_t j = 0; j < x.lines.size(); ++j) {
            if (x.lines[j].text != y.lines[j].text || x.lines[j].value != y.lines[j].value) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    korvex::platform::RegistryText parsed = korvex::platform::parseRegistryText(text);
    std::string written = korvex::platform::formatRegistryText(parsed);
    // Only line ends change: a CR before a line feed and a missing last line feed.
    if (written.size() > size + 1) std::abort();
    if (!sameSections(parsed, korvex::platform::parseRegistryText(written))) std::abort();
    return 0;
}
