/*
 * Connects script builtins to the input subsystem: each handler takes its arguments from the task,
 * calls the shared Input context or its window, and pushes a result if it has one. The mouse
 * builtin reports stored state, whereas the input builtin goes through the polling readers.
 * Positions given by scripts are turned into window points before they reach the window.
 */
#include "shell/input_builtins.h"

#include "display/pointer_mapping.h"
#include "script/accessors.h"
#include "shell/input.h"

namespace korvex {
namespace {

void builtinMouse(Input& input, ScriptTask& task) {
    const InputState& s = input.state;
    switch (ngetint(task)) {
        case -1: pushInt(task, input.window.isActive() ? 1 : 0); break;
        case 0: pushInt(task, s.mouseX); break;
        case 1: pushInt(task, s.mouseY); break;
        case 2: pushInt(task, s.mouseLeft); break;
        case 3: pushInt(task, s.mouseRight); break;
        case 4: pushInt(task, s.mouseMiddle); break;
        // Unknown items still push a value, so the builtin gives one result on every path.
        default: pushInt(task, -1); break;
    }
}

// Only a change is acted on: hiding a shown cursor or showing a hidden one.
void builtinCursor(Input& input, ScriptTask& task) {
    std::int32_t show = ngetint(task);
    // cursorShown is either -1 or 0 here, not a plain boolean, while any nonzero argument asks to
    // show. Repeating the current state does nothing.
    if (input.state.cursorShown == -1 && show == 0) {
        input.state.cursorShown = 0;
        input.window.showCursor(false);
    } else if (input.state.cursorShown != -1 && show != 0) {
        input.state.cursorShown = -1;
        input.window.showCursor(true);
    }
}

void builtinInput(Input& input, ScriptTask& task) {
    std::int32_t index = ngetint(task);
    std::int32_t value = -1;
    // One number space covers four readers, each given an index relative to its range: 0x88 is
    // item 8 (button 1) of joystick 0, 0xC0 the first axis of joystick 1, and 0x141 key 0x41.
    // Outside the ranges the -1 stands.
    if (index >= 0 && index <= 0x7F) {
        value = readInput(input, index);
    } else if (index >= 0x80 && index <= 0xBF) {
        value = readJoystick(input, 0, index - 0x80);
    } else if (index >= 0xC0 && index <= 0xFF) {
        value = readJoystick(input, 1, index - 0xC0);
    } else if (index >= 0x100 && index <= 0x1FF) {
        value = readKey(input, index - 0x100);
    }
    pushInt(task, value);
}

// Client coordinates as they stand (no zoom scaling): a point of the
// presented picture, wherever the window shows it.
void builtinSetMouse(Input& input, ScriptTask& task) {
    // y is taken before x, so swapping these calls would swap the coordinates. Both are taken even
    // when the window is inactive and the cursor stays put.
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    if (input.window.isActive())
        input.window.moveCursor(windowPointOf(input.display, input.window, {x, y}));
}

void builtinKeyClear(Input& input, ScriptTask&) { input.state.characters.clear(); }

void builtinKeyGet(Input& input, ScriptTask& task) { pushInt(task, input.state.characters.take()); }

void builtinImePos(Input& input, ScriptTask& task) {
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    input.window.placeTextInput(windowPointOf(input.display, input.window, {x, y}));
}

void builtinImeClose(Input& input, ScriptTask&) { input.window.closeTextInput(); }

}  // namespace

void registerInputBuiltins(BuiltinTable& table, Input& input) {
    table.add<builtinKeyClear>(0x9A, input);
    table.add<builtinKeyGet>(0x9B, input);
    table.add<builtinImePos>(0x9D, input);
    table.add<builtinImeClose>(0x9E, input);
    table.add<builtinMouse>(0x104, input);
    table.add<builtinCursor>(0x105, input);
    table.add<builtinInput>(0x106, input);
    table.add<builtinSetMouse>(0x108, input);
}

}  // namespace korvex
