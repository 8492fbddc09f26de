/*
 * Renders a cell as text, plain or padded to a width. Numbers pass through formatted and strings
 * through limited; both cut by bytes, so a two-byte character at the limit can be split.
 */
#include "script/value_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "script/full_width.h"

namespace korvex {
namespace {

std::string formatted(const char* format, auto... args) {
    char buffer[kValueTextLimit + 1];
    int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0) return {};
    // snprintf returns the length the whole text would have had, which can exceed the buffer; a
    // result of 2000 is cut to 1023.
    return std::string(buffer, std::min<std::size_t>(n, kValueTextLimit));
}

std::string limited(const char* text) { return std::string(text, strnlen(text, kValueTextLimit)); }

}  // namespace

std::string defaultText(const ValueCell* cell) {
    if (!cell) return {};
    switch (cell->type) {
        case TypeUnused: return "(null)";
        case TypeVoid: return "(void)";
        case TypeInt: return formatted("%d", cell->value.i);
        case TypeReal: return formatted("%f", static_cast<double>(cell->value.r));
        case TypeString: return limited(cell->value.s);
        case TypeVarRef: return formatted("(reg:%d)", cell->value.i);
        case TypeLabel: return formatted("(lab:%d)", cell->value.i);
        case TypeOffset: return formatted("(off:%d)", cell->value.i);
        default: return {};
    }
}

std::string paddedText(const ValueCell* cell, std::int32_t width, std::int32_t mode) {
    if (!cell) return {};
    bool zeroFill = width < 0;
    // Widening before the negation keeps a width of -2^31 from overflowing. A width of -8 gives a
    // zero-filled field of 8, and 5000 is cut to 1023.
    int field = static_cast<int>(std::min<std::int64_t>(
        zeroFill ? -std::int64_t{width} : std::int64_t{width}, kValueTextLimit));
    std::string text;
    switch (cell->type) {
        // Zeros go after the sign: -42 at width -6 gives "-00042".
        case TypeInt: text = formatted(zeroFill ? "%0*d" : "%*d", field, cell->value.i); break;
        case TypeReal:
            text = formatted(zeroFill ? "%0*f" : "%*f", field, static_cast<double>(cell->value.r));
            break;
        case TypeString: {
            // The C library leaves zero fill of strings undefined; the games
            // expect zeros, as the original runtime library wrote them.
            text = limited(cell->value.s);
            if (text.size() < static_cast<std::size_t>(field)) {
                // "ab" at width -5 becomes "000ab"; a text already as long as the field is left
                // whole.
                text.insert(0, field - text.size(), zeroFill ? '0' : ' ');
            }
            break;
        }
        default: return {};
    }
    if (mode == 1) {
        text = toFullWidth(text);
        // The cut leaves 1022 bytes, an even number, so text made up only of two-byte characters
        // is not split.
        if (text.size() > kValueTextLimit) text.resize(kValueTextLimit - 1);
    }
    return text;
}

}  // namespace korvex
