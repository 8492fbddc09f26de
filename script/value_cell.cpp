/*
 * Supplies type names for messages and the paired allocation and release of cell text.
 */
#include "script/value_cell.h"

#include <cstring>

namespace korvex {

std::string_view typeName(std::int32_t type) {
    static constexpr std::string_view kNames[] = {
        "未使用変数", "型なし（無意味数）", "整数",         "小数", "文字列", "変数",
        "？？？",     "ラベルオフセット",   "定数化文字列",
    };
    // The table starts at tag -1, hence the shift: TypeInt (1) picks kNames[2].
    if (type >= TypeUnused && type <= TypeConstString) return kNames[type + 1];
    return "？？？";
}

char* newText(std::string_view text) {
    char* s = new char[text.size() + 1];
    if (!text.empty()) std::memcpy(s, text.data(), text.size());  // an empty view may be null
    s[text.size()] = '\0';
    return s;
}

void freeText(char* text) { delete[] text; }

}  // namespace korvex
