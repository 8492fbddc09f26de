#pragma once
// Modal message boxes. Texts arrive as UTF-8; the caller converts from the
// engine's Shift-JIS. show() returns only after the box was answered.
//
// Ownership: the Platform owns it for the whole run. Main thread only; while a
// box is open the caller's main loop stands still.
#include <string_view>

namespace korvex::platform {

enum class BoxKind { warning, info, question, plain };
enum class BoxButtons { ok, okCancel, yesNo, yesNoCancel };
enum class BoxAnswer { ok, yes, no, cancel };

// The default button of every box: its first one.
constexpr BoxAnswer defaultAnswer(BoxButtons buttons) {
    return buttons == BoxButtons::ok || buttons == BoxButtons::okCancel ? BoxAnswer::ok
                                                                        : BoxAnswer::yes;
}

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual BoxAnswer show(BoxKind kind, BoxButtons buttons, std::string_view caption,
                           std::string_view text) = 0;
};

}  // namespace korvex::platform
