#pragma once
// The print builtin (0x207): formats any value as text and draws it into a
// frame, or puts it into the window title (frame -2) or an information
// warning (frame -1).
#include <string>

namespace korvex {

class BuiltinTable;
struct Graphics;
struct ValueCell;

void registerTextBuiltins(BuiltinTable& table, Graphics& graphics);

// The text print shows for a value: "%d", "%f", the string, "VOID", and
// "未使用変数" when there is no value; at most 1019 bytes.
std::string printText(const ValueCell* value);

}  // namespace korvex
