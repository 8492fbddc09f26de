#include "script/control_builtins.h"

#include <string>

#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/control_flow.h"
#include "script/errors.h"
#include "script/value_text.h"

namespace korvex {
namespace {

using platform::sjis;

void jumpTo(ScriptTask& task, std::int32_t offset) { task.object.pc = offset; }

const char* conditionalName(bool jumpOnZero) { return jumpOnZero ? "ifgoto" : "nifgoto"; }

// ifgoto jumps when the condition is the integer 0, nifgoto when it is any
// other integer; a condition of another type never jumps.
template <bool JumpOnZero>
void conditionalGoto(ScriptTask& task) {
    // The usual case, a pushed label under a computed integer, without the
    // general operand path.
    if (task.paramTop >= 2) {
        ValueCell* condition = task.paramStack[task.paramTop - 1];
        ValueCell* target = task.paramStack[task.paramTop - 2];
        if (condition && target && condition->type == TypeInt && target->type == TypeLabel) {
            std::int32_t value = condition->value.i;
            std::int32_t offset = target->value.i;
            CellPool& pool = task.engine.cellPool;
            pool.release(task.pop());
            pool.release(task.pop());
            conditionalJump(task, JumpOnZero, value, offset);
            return;
        }
    }
    Operand condition = takeOperand(task);
    Operand target = takeOperand(task);
    if (!condition.is(TypeInt) || (condition->value.i == 0) != JumpOnZero) return;
    if (!target.is(TypeLabel)) {
        scriptErrorText(task, conditionalName(JumpOnZero), "パラメータがありません");
        return;
    }
    conditionalJump(task, JumpOnZero, condition->value.i, target->value.i);
}

void builtinEnd(ScriptTask& task) { task.ended = 1; }

constexpr const char* kScriptNotReadable =
    "実行用ファイル(%s)が読めませんでした\nインストールしたフォルダに異常がないか\n"
    "またはＣＤに異常がないか\n確認し直してみてください";

// Loads the file a name cell names; a missing or non-string name never loads.
bool loadNamed(ScriptTask& task, const OwnedCell& name) {
    return name.is(TypeString) && loadScript(task, name->value.s);
}

void builtinChain(ScriptTask& task) {
    OwnedCell name = takeValue(task);
    if (!loadNamed(task, name)) {
        scriptError(task, sjis("ファイル実行(1)"),
                    messageWith(kScriptNotReadable, defaultText(name.get())));
    }
    task.resetRunState();
}

void builtinSpawn(ScriptTask& task) {
    Engine& engine = task.engine;
    std::int32_t slot = 0;
    while (slot < kTaskCount && engine.taskTable[slot])
        ++slot;
    if (slot == kTaskCount) {
        OwnedCell dropped = takeValue(task);
        pushInt(task, -1);
        return;
    }
    auto child = std::make_unique<ScriptTask>(engine);
    // Every cell of the frame but the lowest moves over; the name comes off
    // last and ends up on top of the new stack.
    while (task.frameCells() > 1)
        child->push(ngetvar(task));
    OwnedCell name(engine.cellPool, child->pop());
    if (!child->stackEmpty()) child->frameBase[child->frameDepth++] = child->paramTop;
    if (!loadNamed(*child, name)) {
        scriptError(task, sjis("ファイル実行(2)"),
                    messageWith(kScriptNotReadable, defaultText(name.get())));
        return;
    }
    child->taskId = slot;
    child->nextTask = task.nextTask;
    task.nextTask = slot;
    engine.taskTable[slot] = std::move(child);
    pushInt(task, slot);
}

void builtinTaskId(ScriptTask& task) { pushInt(task, task.taskId); }

void builtinLineNo(ScriptTask& task) { task.lineNumber = ngetint(task); }

void builtinExecFile(ScriptTask& task) {
    OwnedCell name = takeValue(task);
    if (name.is(TypeString)) {
        task.sourceName = std::string(name->value.s);
    } else {
        scriptErrorText(task, "execfile", "引数が文字列ではありません");
    }
}

void builtinTitle(ScriptTask& task) {
    OwnedCell text = takeValue(task);
    if (text.is(TypeString)) task.engine.host.setWindowTitle(text->value.s);
}

void builtinPopCall(ScriptTask& task) {
    // Without an active call there is no frame to abandon.
    if (task.returnDepth < 1 || task.frameDepth < 2) {
        scriptErrorText(task, "popcall", "呼び出しのないpopcallです");
        return;
    }
    --task.frameDepth;
    task.dropTo(task.frameBase[task.frameDepth - 1]);
    --task.returnDepth;
}

void builtinRetAddr(ScriptTask& task) {
    if (task.returnDepth >= 1) {
        pushLabel(task, task.returnStack[task.returnDepth - 1]);
    } else {
        pushInt(task, 0);
    }
}

// At the top level (no caller frame) there are no arguments.
void builtinArgc(ScriptTask& task) {
    std::int32_t d = task.frameDepth;
    pushInt(task, d >= 2 ? task.frameBase[d - 1] - task.frameBase[d - 2] : 0);
}

void builtinInt(ScriptTask& task) { pushInt(task, ngetint(task)); }

// Columns and rows of a shape: a single value is 1 x 1, a one-dimensional
// array n x 1, a two-dimensional one -shape x length2.
struct Layout {
    std::int64_t columns, rows;
};
Layout layoutOf(std::int32_t shape, std::int32_t length2) {
    if (shape > 0) return {shape, 1};
    if (shape == 0) return {1, 1};
    return {-std::int64_t{shape}, length2};
}

void builtinDim(ScriptTask& task) {
    std::int32_t n1 = ngetint(task);
    std::int32_t n2 = n1 < 0 ? ngetint(task) : 0;
    ValueArray* array = ngetbody(task);
    if (!array) return;
    // Sizes beyond the element limit (or a negative second length) would
    // exhaust memory; the variable keeps its shape.
    if (elementCount(n1, n2) < 0) {
        scriptErrorText(task, "dim", "配列の大きさが変です");
        return;
    }
    Layout now = layoutOf(n1, n2);
    Layout old = layoutOf(array->shape, array->length2);
    std::vector<ValueCell*> cells(static_cast<std::size_t>(now.columns * now.rows), nullptr);
    for (std::int64_t y = 0; y < now.rows && y < old.rows; ++y) {
        for (std::int64_t x = 0; x < now.columns && x < old.columns; ++x) {
            std::size_t from = static_cast<std::size_t>(x + old.columns * y);
            if (from < array->cells.size()) {
                cells[x + now.columns * y] = std::exchange(array->cells[from], nullptr);
            }
        }
    }
    array->releaseCells(task.engine.cellPool);
    array->shape = n1;
    array->length2 = n1 < 0 ? n2 : 0;
    array->cells = std::move(cells);
}

void builtinGlobal(ScriptTask& task) {
    if (task.stackEmpty()) {
        scriptErrorText(task, "global", "変数名がありません");
        return;
    }
    OwnedCell ref(task.engine.cellPool, task.pop());
    if (!ref.is(TypeVarRef)) {
        scriptErrorText(task, "global", "変数名ではありません");
        return;
    }
    std::int32_t v = ref->value.i;
    if (!isVariableNumber(v)) {
        scriptErrorText(task, "global", "変数番号が範囲外です");
        return;
    }
    VariableTable& globals = task.engine.globalVariables;
    if (globals.slotOf[v] < 0) globals.create(v);
}

}  // namespace

void builtinGoto(ScriptTask& task) {
    Operand target = takeOperand(task);
    if (target.is(TypeLabel)) {
        jumpTo(task, target->value.i);
    } else {
        scriptErrorText(task, "goto", "パラメータが変です");
    }
}

void builtinIfGoto(ScriptTask& task) { conditionalGoto<true>(task); }
void builtinNifGoto(ScriptTask& task) { conditionalGoto<false>(task); }

void conditionalJump(ScriptTask& task, bool jumpOnZero, std::int32_t condition,
                     std::int32_t offset) {
    if ((condition == 0) == jumpOnZero) jumpToLabel(task, jumpOnZero, offset);
}

void jumpToLabel(ScriptTask& task, bool jumpOnZero, std::int32_t offset) {
    jumpTo(task, offset);
    if (offset < 0) scriptErrorText(task, conditionalName(jumpOnZero), "飛び先がありません");
}

void builtinReturn(ScriptTask& task) {
    if (task.returnDepth < 1) {
        scriptErrorText(task, "return", "呼び出しのないreturnです");
        return;
    }
    --task.frameDepth;
    --task.returnDepth;
    jumpTo(task, task.returnStack[task.returnDepth]);
}

void builtinArg(ScriptTask& task) {
    ValueCell** entry = findreg(task);
    if (!entry) scriptErrorText(task, "引数代入エラー", "代入先が変数になっていません");
    assignArgument(task, entry);
}

void assignArgument(ScriptTask& task, ValueCell** entry) {
    if (entry) {
        Operand value = takeOperand(task);
        storeOperand(task.engine, entry, value);
    }
    lowerFrameBase(task);
}

void registerControlBuiltins(BuiltinTable& table) {
    table.add<builtinGoto>(0x00);
    table.add<builtinGoto>(0x01);
    table.add<builtinIfGoto>(0x02);
    table.add<builtinNifGoto>(0x03);
    table.add<builtinReturn>(0x11);
    table.add<builtinEnd>(0x12);
    table.add<builtinChain>(0x13);
    table.add<builtinSpawn>(0x14);
    table.add<builtinTaskId>(0x15);
    table.add<builtinLineNo>(0x16);
    table.add<builtinExecFile>(0x17);
    table.add<builtinTitle>(0x18);
    table.add<builtinArg>(0x19);
    table.add<builtinPopCall>(0x1A);
    table.add<builtinRetAddr>(0x1B);
    table.add<builtinArgc>(0x1C);
    table.add<builtinInt>(0x20);
    table.add<builtinDim>(0x21);
    table.add<builtinGlobal>(0x22);
}

}  // namespace korvex
