#include "script/string_builtins.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/errors.h"
#include "script/operators.h"

namespace korvex {
namespace {

using platform::sjis;

constexpr const char* kNotString = "引数が文字列になっていません";
constexpr const char* kWrittenNotString = "書き込みデータが文字列でないです";
constexpr const char* kComparedNotString = "比較データが文字列でないです";

// A string argument taken with ngetvar. Another type is reported with the
// builtin's label and message; a missing value (already reported, or the
// pool's warning) is not reported again. Either way the builtin pushes nothing.
struct StringArgument {
    OwnedCell cell;
    bool ok() const { return cell.is(TypeString); }
    std::string_view text() const { return cell->value.s; }
};
StringArgument takeString(ScriptTask& task, const char* label, const char* message) {
    StringArgument arg{takeValue(task)};
    if (arg.cell && !arg.ok()) scriptError(task, label, sjis(message));
    return arg;
}

// An index outside 0 to the length (the terminator) reads as 0, as if the
// string were followed by zero bytes; nothing outside the string is read.
void builtinAsc(ScriptTask& task) {
    std::int32_t i = ngetint(task);
    StringArgument s = takeString(task, "asc", kNotString);
    if (!s.ok()) return;
    std::string_view text = s.text();
    bool inside = i >= 0 && static_cast<std::size_t>(i) < text.size();
    pushInt(task, inside ? static_cast<unsigned char>(text[i]) : 0);
}

// Overwrites one byte of a string variable in place. A negative index lies
// outside the string just as one past its end does, and gets the same error.
void builtinMid(ScriptTask& task) {
    std::int32_t c = ngetint(task);
    std::int32_t i = ngetint(task);
    ValueCell** entry = findreg(task);
    if (!entry || !*entry || (*entry)->type != TypeString) {
        scriptError(task, "mid", sjis(kWrittenNotString));
        return;
    }
    char* text = (*entry)->value.s;
    if (i < 0 || static_cast<std::size_t>(i) >= std::strlen(text)) {
        scriptError(task, "mid", sjis("書き込み文字列の長さが足りません"));
        return;
    }
    // A zero byte shortens the string; its block keeps its size.
    text[i] = static_cast<char>(c & 0xFF);
}

void builtinStrlen(ScriptTask& task) {
    StringArgument s = takeString(task, "strlen", kNotString);
    if (s.ok()) pushInt(task, static_cast<std::int32_t>(s.text().size()));
}

// n > 0: the first n bytes; n <= 0: all but the last -n bytes.
void builtinLefts(ScriptTask& task) {
    std::int64_t n = ngetint(task);
    StringArgument s = takeString(task, "lefts", kWrittenNotString);
    if (!s.ok()) return;
    std::string_view text = s.text();
    std::int64_t length = static_cast<std::int64_t>(text.size());
    std::int64_t keep = n > 0 ? std::min(n, length) : std::max<std::int64_t>(length + n, 0);
    pushString(task, text.substr(0, static_cast<std::size_t>(keep)));
}

// n > 0: the last n bytes, or the empty string when there are fewer;
// n <= 0: all but the first -n bytes.
void builtinRights(ScriptTask& task) {
    std::int64_t n = ngetint(task);
    StringArgument s = takeString(task, "rights", kWrittenNotString);
    if (!s.ok()) return;
    std::string_view text = s.text();
    std::int64_t length = static_cast<std::int64_t>(text.size());
    std::string_view part;
    if (n > 0) {
        if (length >= n) part = text.substr(static_cast<std::size_t>(length - n));
    } else if (length + n > 0) {
        part = text.substr(static_cast<std::size_t>(-n));
    }
    pushString(task, part);
}

// A code with bits 8-15 set is a two-byte character, high byte first; bits
// above 15 are ignored and 0 gives the empty string.
void builtinChr(ScriptTask& task) {
    std::uint32_t code = static_cast<std::uint32_t>(ngetint(task));
    char high = static_cast<char>((code >> 8) & 0xFF);
    char low = static_cast<char>(code & 0xFF);
    if (high != 0) {
        // A zero low byte ends the string after the high byte.
        const char bytes[] = {high, low};
        pushString(task, std::string_view(bytes, low != 0 ? 2 : 1));
    } else if (low != 0) {
        pushString(task, std::string_view(&low, 1));
    } else {
        pushString(task, "");
    }
}

// Both arguments are taken before either is checked; one report covers both.
void builtinStrstr(ScriptTask& task) {
    OwnedCell t = takeValue(task);
    OwnedCell s = takeValue(task);
    if (!s || !t) return;
    if (!s.is(TypeString) || !t.is(TypeString)) {
        scriptError(task, "strstr", sjis(kComparedNotString));
        return;
    }
    std::size_t at = std::string_view(s->value.s).find(t->value.s);
    pushInt(task, at == std::string_view::npos ? -1 : static_cast<std::int32_t>(at));
}

// Searches a one-dimensional array from `start` with the equality of ==,
// skipping elements never assigned. A negative start searches from the first
// element. Single values and two-dimensional arrays give -2.
void builtinArrfind(ScriptTask& task) {
    std::int32_t start = ngetint(task);
    OwnedCell value = takeValue(task);
    ValueArray* array = ngetbody(task);
    if (!array || !value) return;
    if (array->shape <= 0) {
        pushInt(task, -2);
        return;
    }
    std::size_t end = std::min(static_cast<std::size_t>(array->shape), array->cells.size());
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < end; ++i) {
        const ValueCell* element = array->cells[i];
        if (element && valuesEqual(*element, *value.get())) {
            pushInt(task, static_cast<std::int32_t>(i));
            return;
        }
    }
    pushInt(task, -1);
}

}  // namespace

void registerStringBuiltins(BuiltinTable& table) {
    table.add<builtinAsc>(0x93);
    table.add<builtinMid>(0x94);
    table.add<builtinStrlen>(0x97);
    table.add<builtinLefts>(0x98);
    table.add<builtinRights>(0x99);
    table.add<builtinChr>(0x9C);
    table.add<builtinStrstr>(0xA4);
    table.add<builtinArrfind>(0xA5);
}

}  // namespace korvex
