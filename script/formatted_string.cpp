#include "script/formatted_string.h"

#include <cstring>

#include "script/accessors.h"
#include "script/opcodes.h"
#include "script/value_text.h"

namespace korvex {
namespace {

std::int32_t readInt32(const std::uint8_t* p) {
    std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
    return static_cast<std::int32_t>(v);
}

// Four ASCII digits as a variable number (any bytes are taken as digits).
std::int32_t readDigits(const std::uint8_t* p) {
    std::int32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Element 0 of variable v, local first, then global; null when it does not
// exist or was never assigned. Nothing is popped and nothing reported.
const ValueCell* firstElement(const ScriptTask& task, std::int32_t v) {
    if (!isVariableNumber(v)) return nullptr;
    const ValueArray* array = findVariable(task, v);
    if (!array || array->cells.empty()) return nullptr;
    return array->cells[0];
}

// Appends the record's bytes with every directive filled in; a directive cut
// off by the end of the record ends the text.
void appendRecordText(ScriptTask& task, const std::uint8_t* p, const std::uint8_t* end,
                      std::string& out) {
    while (p < end && out.size() < kFormattedTextLimit) {
        std::ptrdiff_t left = end - p;
        switch (*p) {
            case DirVariable:
                if (left < 5) return;
                out += defaultText(firstElement(task, readDigits(p + 1)));
                p += 5;
                break;
            case DirVariablePadded:
                if (left < 17) return;
                out += paddedText(firstElement(task, readDigits(p + 13)), readInt32(p + 1),
                                  readInt32(p + 9));
                p += 17;
                break;
            case DirPopped: {
                OwnedCell value = takeValue(task);
                out += defaultText(value.get());
                p += 1;
                break;
            }
            case DirPoppedPadded: {
                if (left < 13) return;
                std::int32_t width = readInt32(p + 1), mode = readInt32(p + 9);
                OwnedCell value = takeValue(task);
                out += paddedText(value.get(), width, mode);
                p += 13;
                break;
            }
            default: out += static_cast<char>(*p++);
        }
    }
}

}  // namespace

std::optional<std::string> formatStringRecord(ScriptTask& task, std::int32_t offset) {
    const std::uint8_t* code = task.object.code;
    const std::int32_t size = task.object.size;
    if (offset < 0 || size < 4 || offset > size - 4) return std::nullopt;
    std::int32_t length = readInt32(code + offset);
    if (length < 0 || length > size - offset - 4) return std::nullopt;

    std::string out;
    appendRecordText(task, code + offset + 4, code + offset + 4 + length, out);
    if (out.size() > kFormattedTextLimit) out.resize(kFormattedTextLimit);
    // The text is a C string: a zero byte (from the record or from a byte
    // without full-width form) ends it.
    out.resize(std::strlen(out.c_str()));
    return out;
}

}  // namespace korvex
