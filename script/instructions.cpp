/*
 * Carries out instruction effects that end a step or can fail. Each function first puts the task's
 * position where it belongs, then reports an error or changes the stacks.
 */
#include "script/instructions.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/text_encoding.h"
#include "script/engine.h"
#include "script/errors.h"
#include "script/formatted_string.h"

namespace korvex {

using platform::sjis;

void badInstruction(ScriptTask& task, std::int32_t at, std::uint8_t opcode) {
    // One past the opcode, where a reader that has just fetched it stands.
    task.object.pc = at + 1;
    char text[128];
    std::snprintf(text, sizeof text,
                  sjis("アドレス%5d : おかしな命令「%02x」を実行しました").c_str(), at, opcode);
    scriptError(task, sjis("実行時のエラー"), text);
}

void outsideImage(ScriptTask& task, std::int32_t at, const char* message) {
    task.object.pc = at;
    char text[160];
    std::snprintf(text, sizeof text, sjis(message).c_str(), at);
    scriptError(task, sjis("実行時のエラー"), text);
}

void callSubroutine(ScriptTask& task, std::int32_t operandAt, std::int32_t target) {
    task.object.pc = operandAt;
    // Both depths are checked before either stack is written, so a refused call leaves them
    // unchanged.
    if (task.returnDepth >= kStackSize) {
        scriptErrorText(task, "(call)",
                        "リターンスタックレベルを超えました\n不当な再帰呼び出しと思われます");
    } else if (task.frameDepth >= kStackSize) {
        scriptErrorText(task, "(call)",
                        "パラメータスタックレベルを超えました\n不当な再帰呼び出しと思われます");
    } else {
        // Execution resumes after the four operand bytes: with the operand at 11, the return
        // address is 15.
        task.returnStack[task.returnDepth++] = operandAt + 4;
        task.object.pc = target;
        // The new frame starts at the current top of the parameters.
        task.frameBase[task.frameDepth++] = task.paramTop;
    }
}

bool pushStringRecord(ScriptTask& task, std::int32_t at, std::int32_t offset) {
    std::optional<std::string> text = formatStringRecord(task, offset);
    if (!text) {
        outsideImage(task, at, kOutsideRecord);
        return false;
    }
    pushString(task, *text);
    return true;
}

}  // namespace korvex
