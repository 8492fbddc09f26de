#include "script/interpreter.h"

#include <cstdio>
#include <cstring>

#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/errors.h"
#include "script/formatted_string.h"
#include "script/opcodes.h"
#include "script/operators.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

using platform::sjis;

std::int32_t readInt32(const std::uint8_t* p) {
    std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
    return static_cast<std::int32_t>(v);
}

// Opcodes that are neither instructions nor operators end the task.
void badInstruction(ScriptTask& task, std::int32_t at, std::uint8_t opcode) {
    task.object.pc = at + 1;
    char text[128];
    std::snprintf(text, sizeof text,
                  sjis("アドレス%5d : おかしな命令「%02x」を実行しました").c_str(), at, opcode);
    scriptError(task, sjis("実行時のエラー"), text);
}

// Execution that reaches past the image (or a jump outside it), and string
// records that do not lie inside it, end the task instead of reading bytes
// that are not there.
void outsideImage(ScriptTask& task, std::int32_t at, const char* message) {
    task.object.pc = at;
    char text[160];
    std::snprintf(text, sizeof text, sjis(message).c_str(), at);
    scriptError(task, sjis("実行時のエラー"), text);
}
constexpr const char* kOutsideCode = "アドレス%5d : プログラムの範囲外を実行しました";
constexpr const char* kOutsideRecord = "アドレス%5d : 文字列データがプログラムの範囲外です";

void callSubroutine(ScriptTask& task, std::int32_t operandAt, std::int32_t target) {
    task.object.pc = operandAt;
    if (task.returnDepth >= kStackSize) {
        scriptErrorText(task, "(call)",
                        "リターンスタックレベルを超えました\n不当な再帰呼び出しと思われます");
    } else if (task.frameDepth >= kStackSize) {
        scriptErrorText(task, "(call)",
                        "パラメータスタックレベルを超えました\n不当な再帰呼び出しと思われます");
    } else {
        task.returnStack[task.returnDepth++] = operandAt + 4;
        task.object.pc = target;
        task.frameBase[task.frameDepth++] = task.paramTop;
    }
}

// One step; inlined into both entry points below.
[[gnu::always_inline]] inline std::int32_t step(ScriptTask& task) {
    Engine& engine = task.engine;
    if (engine.quitState != 0) return task.ended;
    const std::uint8_t* code = task.object.code;
    const std::int32_t size = task.object.size;
    // The position lives in this local; it is written back to the task only
    // where the step ends (and where an error caption needs it). Within a
    // step it only grows, so only the start can lie before the image.
    std::int32_t pc = task.object.pc;
    if (pc < 0) {
        outsideImage(task, pc, kOutsideCode);
        return task.ended;
    }
    for (;;) {
        if (pc >= size) {
            outsideImage(task, pc, kOutsideCode);
            return task.ended;
        }
        const std::int32_t at = pc;
        const std::uint8_t opcode = code[pc++];
        // The instructions with an operand read it here; a cut-off operand
        // ends the task.
        std::int32_t operand = 0;
        if (opcode < OpPushVoid && opcode != 0x04) {
            if (size - pc < 4) {
                outsideImage(task, at, kOutsideCode);
                return task.ended;
            }
            operand = readInt32(code + pc);
            pc += 4;
        }
        switch (opcode) {
            case OpPushInt: pushCell(task, TypeInt, ValueCell::Payload{.i = operand}); break;
            case OpPushLabel: pushCell(task, TypeLabel, ValueCell::Payload{.i = operand}); break;
            case OpPushVarRef: pushCell(task, TypeVarRef, ValueCell::Payload{.i = operand}); break;
            case OpPushVoid: pushCell(task, TypeVoid, ValueCell::Payload{0}); break;
            case OpPushReal: {
                ValueCell::Payload value;
                std::memcpy(&value.r, &operand, 4);
                pushCell(task, TypeReal, value);
                break;
            }
            case OpPushString: {
                std::optional<std::string> text = formatStringRecord(task, operand);
                if (!text) {
                    outsideImage(task, at, kOutsideRecord);
                    return task.ended;
                }
                pushString(task, *text);
                break;
            }
            case OpCallBuiltin:
                task.object.pc = pc;
                engine.builtins.call(task, operand);
                return task.ended;
            case OpCallSub: callSubroutine(task, pc - 4, operand); return task.ended;
            default:
                if (!isOperator(opcode)) {
                    badInstruction(task, at, opcode);
                    return task.ended;
                }
                callOperator(task, opcode - OpFirstOperator);
        }
        if (engine.quitState != 0) return task.ended;
    }
}

}  // namespace

std::int32_t runStep(ScriptTask& task) { return step(task); }

bool runDueSteps(ScriptTask& task, std::int32_t t) {
    Engine& engine = task.engine;
    while (isBefore(task.wakeTime, t) && engine.quitState == 0) {
        task.frameWait = -1;
        if (step(task) != 0) return true;
        if (task.frameWait == engine.frameCounter) break;
    }
    return false;
}

}  // namespace korvex
