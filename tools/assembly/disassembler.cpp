/*
 * Turns an object image into assembler text in three passes over a map that holds one state per
 * byte. Control flow is followed first from offset 0, which claims instructions and gathers the
 * offsets their operands point to. String records are then claimed among the bytes still free.
 * Printing comes last and walks the image once, with leftover bytes shown as .byte lines. The
 * passes must keep this order, because label names and label validity are read from the finished
 * map.
 */
#include "tools/assembly/disassembler.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/text_encoding.h"
#include "script/builtin_catalog.h"
#include "script/opcodes.h"

namespace korvex::assembly {
namespace {

// A byte leaves unknown at most once, so instructions and records cannot overlap. The tail values
// mark bytes inside a unit, where no label line can be printed.
enum class Byte : std::uint8_t { unknown, instruction, instructionTail, record, recordTail };

// Reads little-endian: 2c 01 00 00 gives 300 and four ff bytes give -1. There is no bounds check
// here, so callers first make sure that four bytes remain.
std::int32_t readInt32(std::span<const std::uint8_t> image, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | image[at + i];
    return static_cast<std::int32_t>(v);
}

// Instruction length by opcode; 0 for bytes that are no instruction.
std::size_t instructionLength(std::uint8_t op) {
    // Five is the opcode byte plus a four-byte operand. The first test takes all opcode values
    // from 0 to OpPushLabel as one block, so an opcode added within it gets an operand too.
    if (op <= OpPushLabel || op == OpCallBuiltin || op == OpCallSub || op == OpPushVarRef) return 5;
    if (op == OpPushVoid || isOperator(op)) return 1;
    return 0;
}

// Builtins after which execution does not fall through.
bool endsFlow(std::int32_t code) {
    return code == 0x00 || code == 0x01 || code == 0x11 || code == 0x12 || code == 0x13;
}

std::string hex(std::uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", v);
    return buffer;
}

class Disassembler {
public:
    explicit Disassembler(std::span<const std::uint8_t> image)
        : image_(image), kind_(image.size(), Byte::unknown) {}
    std::string run();

private:
    void traceCode();
    void markRecords();
    std::string labelRef(std::int32_t offset) const;
    std::string instruction(std::size_t at) const;
    std::string recordText(std::size_t at, std::size_t length) const;
    bool canLabel(std::int64_t offset) const {
        // An offset equal to the image size is allowed, for a label after the last byte. Testing
        // that case first keeps kind_ from being indexed past its end.
        return offset >= 0 && offset <= static_cast<std::int64_t>(image_.size()) &&
               (offset == static_cast<std::int64_t>(image_.size()) ||
                (kind_[offset] != Byte::instructionTail && kind_[offset] != Byte::recordTail));
    }
    std::string labelName(std::int64_t offset) const {
        bool record =
            offset < static_cast<std::int64_t>(image_.size()) && kind_[offset] == Byte::record;
        return (record ? "S" : "L") + std::to_string(offset);
    }

    // A view, not a copy: the caller's bytes must outlive this object.
    std::span<const std::uint8_t> image_;
    std::vector<Byte> kind_;
    // Raw operands, possibly negative or beyond the image; run filters them through canLabel.
    std::set<std::int64_t> labelTargets_;
    std::set<std::int64_t> recordRefs_;
};

// Follows the code from offset 0 and from every label and call target.
void Disassembler::traceCode() {
    std::vector<std::int64_t> work{0};
    std::set<std::int64_t> seen;
    const auto size = static_cast<std::int64_t>(image_.size());
    while (!work.empty()) {
        std::int64_t pc = work.back();
        work.pop_back();
        // Each target is followed once, so loops and recursive calls in the script cannot keep the
        // trace running.
        if (!seen.insert(pc).second) continue;
        while (pc >= 0 && pc < size && kind_[pc] == Byte::unknown) {
            std::uint8_t op = image_[pc];
            std::size_t length = instructionLength(op);
            if (length == 0 || pc + static_cast<std::int64_t>(length) > size) break;
            bool free = true;
            for (std::size_t k = 1; k < length; ++k)
                free = free && kind_[pc + k] == Byte::unknown;
            // An instruction that would reach into claimed bytes ends this path, and the earlier
            // decoding stands.
            if (!free) break;
            kind_[pc] = Byte::instruction;
            for (std::size_t k = 1; k < length; ++k)
                kind_[pc + k] = Byte::instructionTail;
            std::int32_t operand = length == 5 ? readInt32(image_, pc + 1) : 0;
            if (op == OpPushLabel || op == OpCallSub) {
                labelTargets_.insert(operand);
                work.push_back(operand);
            } else if (op == OpPushString) {
                recordRefs_.insert(operand);
            }
            pc += static_cast<std::int64_t>(length);
            // The builtin itself is already marked; the bytes after it stay unknown unless another
            // path reaches them.
            if (op == OpCallBuiltin && endsFlow(operand)) break;
        }
    }
}

void Disassembler::markRecords() {
    const auto size = static_cast<std::int64_t>(image_.size());
    for (std::int64_t at : recordRefs_) {
        if (at < 0 || at + 4 > size) continue;
        // A record is a four-byte body length followed by the body, so a length of 0 still claims
        // four bytes. References come in ascending order, so of two valid records that overlap,
        // the one at the lower offset wins.
        std::int64_t length = readInt32(image_, static_cast<std::size_t>(at));
        if (length < 0 || at + 4 + length > size) continue;
        bool free = true;
        for (std::int64_t k = at; k < at + 4 + length && free; ++k)
            free = kind_[k] == Byte::unknown;
        if (!free) continue;
        kind_[at] = Byte::record;
        for (std::int64_t k = at + 1; k < at + 4 + length; ++k)
            kind_[k] = Byte::recordTail;
    }
}

std::string Disassembler::labelRef(std::int32_t offset) const {
    // A target that cannot carry a label is written as its plain offset, which keeps the operand's
    // value visible.
    return canLabel(offset) ? "@" + labelName(offset) : "@" + std::to_string(offset);
}

std::string Disassembler::instruction(std::size_t at) const {
    std::uint8_t op = image_[at];
    if (isOperator(op)) return std::string(kOperators[op - OpFirstOperator].mnemonic);
    if (op == OpPushVoid) return "push void";
    std::int32_t operand = readInt32(image_, at + 1);
    switch (op) {
        case OpPushInt: return "push " + std::to_string(operand);
        case OpPushReal: {
            float r;
            std::memcpy(&r, &image_[at + 1], 4);
            char text[48];
            std::snprintf(text, sizeof text, "%.9g", static_cast<double>(r));
            std::string shown = text;
            // Nine significant digits are enough to restore a finite float. The added .0 keeps a
            // whole value such as 2 apart from the integer form, push 2.
            if (std::isfinite(r) && shown.find_first_of(".e") == std::string::npos) shown += ".0";
            float back = std::strtof(shown.c_str(), nullptr);
            // The decimal text is used only if it parses back to the same four bytes. A NaN goes
            // out as hex, which keeps its payload bits.
            if (std::isnan(r) || std::memcmp(&back, &r, 4) != 0) {
                return "push real " + hex(static_cast<std::uint32_t>(operand));
            }
            return "push " + shown;
        }
        case OpPushString: return "pushs " + labelRef(operand);
        case OpPushLabel: return "push " + labelRef(operand);
        case OpPushVarRef: return "push $" + std::to_string(operand);
        case OpCallSub: return "gosub " + labelRef(operand);
        case OpCallBuiltin: {
            std::string_view name = builtinName(operand);
            // If two codes share a name, the code that the name does not lead back to is printed
            // as hex.
            if (!name.empty() && builtinCode(name) == operand) return "call " + std::string(name);
            return "call " + hex(static_cast<std::uint32_t>(operand));
        }
    }
    return {};
}

// The record body as a string literal that assembles back to the same bytes.
std::string Disassembler::recordText(std::size_t at, std::size_t length) const {
    std::span<const std::uint8_t> body = image_.subspan(at, length);
    std::string out = "\"";
    // Four ASCII digits as a number, so 0042 gives 42, or -1 if one of them is not a digit.
    auto digits = [&](std::size_t k) {
        for (std::size_t d = 0; d < 4; ++d) {
            if (body[k + d] < '0' || body[k + d] > '9') return -1;
        }
        return (body[k] - '0') * 1000 + (body[k + 1] - '0') * 100 + (body[k + 2] - '0') * 10 +
               (body[k + 3] - '0');
    };
    // After the directive byte, w lies at offset 1, r at 5 and m at 9. A zero r is left out of the
    // text.
    auto fields = [&](std::size_t k) {
        std::string f = " w=" + std::to_string(readInt32(body, k + 1)) +
                        " m=" + std::to_string(readInt32(body, k + 9));
        if (std::int32_t r = readInt32(body, k + 5)) f += " r=" + std::to_string(r);
        return f;
    };
    std::size_t k = 0;
    while (k < body.size()) {
        std::uint8_t b = body[k];
        std::size_t left = body.size() - k;
        // A directive byte without its full operands falls through and is shown like an ordinary
        // byte.
        if (b == DirVariable && left >= 5 && digits(k + 1) >= 0) {
            out += "{$" + std::to_string(digits(k + 1)) + "}";
            k += 5;
        } else if (b == DirVariablePadded && left >= 17 && digits(k + 13) >= 0) {
            out += "{$" + std::to_string(digits(k + 13)) + fields(k) + "}";
            k += 17;
        } else if (b == DirPopped) {
            out += "{pop}";
            k += 1;
        } else if (b == DirPoppedPadded && left >= 13) {
            out += "{pop" + fields(k) + "}";
            k += 13;
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
            k += 1;
        } else if (b == '{') {
            out += "{{";
            k += 1;
        } else if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
            k += 1;
        } else {
            // A character that converts to UTF-8 and back unchanged is shown
            // as text; anything else as \x escapes.
            std::size_t n = platform::isSjisLeadByte(b) && left >= 2 ? 2 : 1;
            std::string_view bytes(reinterpret_cast<const char*>(&body[k]), n);
            std::optional<std::string> utf8 = platform::sjisToUtf8Exact(bytes);
            std::optional<std::string> back = utf8 ? platform::utf8ToSjis(*utf8) : std::nullopt;
            if (b >= 0x80 && back && *back == bytes) {
                out += *utf8;
            } else {
                // Only the first byte is escaped, even if a two-byte character was tried; the next
                // byte is then judged by itself.
                n = 1;
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\x%02x", b);
                out += esc;
            }
            k += n;
        }
    }
    return out + "\"";
}

std::string Disassembler::run() {
    traceCode();
    markRecords();
    const std::size_t size = image_.size();
    std::set<std::int64_t> labels;
    for (std::int64_t t : labelTargets_) {
        if (canLabel(t)) labels.insert(t);
    }
    for (std::int64_t r : recordRefs_) {
        if (canLabel(r)) labels.insert(r);
    }
    std::string out;
    std::size_t pos = 0;
    while (pos < size) {
        if (labels.count(pos)) out += labelName(pos) + ":\n";
        if (kind_[pos] == Byte::instruction) {
            out += "    " + instruction(pos) + "\n";
            pos += instructionLength(image_[pos]);
        } else if (kind_[pos] == Byte::record) {
            auto length = static_cast<std::size_t>(readInt32(image_, pos));
            out += "    record " + recordText(pos + 4, length) + "\n";
            pos += 4 + length;
        } else {
            out += "    .byte";
            std::size_t n = 0;
            // The first byte is taken unconditionally, as its own label is already printed and
            // must not stop the loop. A later label ends the line so that it can be printed at its
            // own offset.
            do {
                out += " " + hex(image_[pos]);
                ++pos;
                ++n;
            } while (pos < size && kind_[pos] == Byte::unknown && !labels.count(pos) && n < 16);
            out += "\n";
        }
    }
    // The loop stops before this offset, so a label at the very end is printed here.
    if (labels.count(size)) out += labelName(size) + ":\n";
    return out;
}

}  // namespace

std::string disassemble(std::span<const std::uint8_t> image) { return Disassembler(image).run(); }

}  // namespace korvex::assembly
