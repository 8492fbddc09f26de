/*
 * Reads the "&" marks in menu texts byte by byte: one function drops them for display, the other
 * finds the character they mark.
 */
#include "platform/menu.h"

#include <cctype>

namespace korvex::platform {

std::string menuLabel(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skipping one "&" and copying what follows turns "&&" into "&"; a lone "&" at the very
        // end is kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

char menuMnemonic(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // Without the cast, a UTF-8 byte above 127 could reach tolower() as a negative number,
        // which is undefined.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

}  // namespace korvex::platform
