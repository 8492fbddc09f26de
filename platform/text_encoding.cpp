#include "platform/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace korvex::platform {
namespace {

// "CP932" rather than "SHIFT_JIS": glibc's SHIFT_JIS maps 0x5C, 0x7E, 0x8160
// and the NEC rows differently from what Windows games were written with.
constexpr const char* kCodePage = "CP932";

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

Converter openConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return Converter(cd);
}

// Opening a converter costs far more than a message's conversion, so each
// thread keeps the two it uses; they carry no state between conversions.
void* converter(bool toUtf8) {
    thread_local Converter sjisToUtf8 = openConverter("UTF-8", kCodePage);
    thread_local Converter utf8ToSjis = openConverter(kCodePage, "UTF-8");
    void* cd = toUtf8 ? sjisToUtf8.get() : utf8ToSjis.get();
    if (cd) iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    return cd;
}

// Converts the whole input; on an invalid sequence either stops (strict) or
// writes the replacement and skips one input byte.
std::optional<std::string> convert(bool toUtf8, std::string_view input, bool strict,
                                   std::string_view replacement) {
    void* cd = converter(toUtf8);
    if (!cd) return std::nullopt;
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t r = iconv(static_cast<iconv_t>(cd), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (strict) return std::nullopt;
        out.append(replacement);
        ++in;
        --inLeft;
        iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

std::string sjisToUtf8(std::string_view sjis) {
    return convert(true, sjis, false, "\xEF\xBF\xBD").value_or(std::string(sjis));
}

std::optional<std::string> sjisToUtf8Exact(std::string_view sjis) {
    return convert(true, sjis, true, {});
}

std::optional<std::string> utf8ToSjis(std::string_view utf8) {
    return convert(false, utf8, true, {});
}

std::optional<char32_t> sjisCharacter(std::uint16_t code) {
    thread_local Converter toUtf32 = openConverter("UTF-32LE", kCodePage);
    if (!toUtf32) return std::nullopt;
    auto cd = static_cast<iconv_t>(toUtf32.get());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    char* in = code > 0xFF ? bytes : bytes + 1;
    size_t inLeft = code > 0xFF ? 2 : 1;
    unsigned char out[8];
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof out - 4) {
        return std::nullopt;
    }
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

std::string sjis(std::string_view utf8) { return utf8ToSjis(utf8).value_or(std::string(utf8)); }

}  // namespace korvex::platform
