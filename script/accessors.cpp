/*
 * Takes script parameters off a task's stack as cells, numbers or variables. A variable reference
 * is popped first and its indices after it; each index is read through ngetint(), so it may itself
 * be a variable reference and the calls nest. Reading reports an unknown variable or an unset
 * element as a script error, while findregSlow() and ngetbody() create a missing variable.
 * ngetint() and ngetreal() yield 0 after an error.
 */
#include "script/accessors.h"

#include <cstring>
#include <optional>

#include "platform/text_encoding.h"
#include "script/errors.h"

namespace korvex {
namespace {

using platform::sjis;

// The entry of the element addressed by the indices on the stack (first index
// on top, then the second for two-dimensional arrays); the single value needs
// none. Null after the out-of-range message.
ValueCell** selectElement(ScriptTask& task, ValueArray& array) {
    if (array.shape == 0) return array.cells.empty() ? nullptr : &array.cells[0];
    std::int32_t i = ngetint(task);
    std::int64_t entry = -1;
    // A positive shape is the length of a one-dimensional array, a negative one the negated first
    // length of a two-dimensional array.
    if (array.shape > 0) {
        if (i >= 0 && i < array.shape) entry = i;
    } else {
        std::int32_t j = ngetint(task);
        if (i >= 0 && i < -std::int64_t{array.shape} && j >= 0 && j < array.length2) {
            // The first index runs fastest: shape -4 and length2 3 with i 1 and j 2 give entry 1 +
            // 4 * 2 = 9.
            entry = i + -std::int64_t{array.shape} * j;
        }
    }
    if (entry < 0 || entry >= static_cast<std::int64_t>(array.cells.size())) {
        scriptErrorText(task, "findreg", "配列参照が範囲外です");
        return nullptr;
    }
    return &array.cells[entry];
}

// Variable v, created as a local single value when the task sees none.
ValueArray* findOrCreateVariable(ScriptTask& task, std::int32_t v) {
    if (ValueArray* array = findVariable(task, v)) return array;
    return task.localVariables.create(v);
}

// Pops the top entry and releases it; its variable number when it was a
// variable reference.
std::optional<std::int32_t> popVariableNumber(ScriptTask& task) {
    ValueCell* c = task.pop();
    if (!c) return std::nullopt;
    std::optional<std::int32_t> v;
    if (c->type == TypeVarRef) v = c->value.i;
    task.engine.cellPool.release(c);
    return v;
}

}  // namespace

// Local variables hide global ones of the same number.
ValueArray* findVariable(const ScriptTask& task, std::int32_t v) {
    if (ValueArray* local = task.localVariables.find(v)) return local;
    return task.engine.globalVariables.find(v);
}

ValueCell* copyCell(Engine& engine, const ValueCell& cell) {
    ValueCell* copy = allocCell(engine);
    if (!copy) return nullptr;
    copy->type = cell.type;
    if (cell.type == TypeString) {
        copy->value.s = newText(cell.value.s);
    } else {
        copy->value = cell.value;
    }
    return copy;
}

std::int32_t truncToInt(double x) {
    // Negated so that NaN, which fails both comparisons, also gives INT32_MIN. The open lower
    // bound lets -2147483648.5 through, since it truncates to -2147483648.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

// Hands an owned cell over as it is and copies a merely viewed one, which still belongs to its
// variable. Either way the operand is empty afterwards, so a second call returns null.
ValueCell* Operand::take(Engine& engine) {
    if (owned_) {
        view_ = nullptr;
        return std::exchange(owned_, nullptr);
    }
    if (!view_) return nullptr;
    return copyCell(engine, *std::exchange(view_, nullptr));
}

namespace detail {

Operand takeOperandSlow(ScriptTask& task) {
    CellPool& pool = task.engine.cellPool;
    if (task.stackEmpty()) {
        scriptErrorText(task, "ngetvar", "パラメータがたりません");
        return {pool, nullptr, nullptr};
    }
    ValueCell* c = task.pop();
    // A popped plain value is both the view and the owned cell; a null one gives an empty operand.
    if (!c || c->type != TypeVarRef) return {pool, c, c};
    std::int32_t v = c->value.i;
    pool.release(c);
    // Numbers outside 0-511 name no variable.
    ValueArray* array = isVariableNumber(v) ? findVariable(task, v) : nullptr;
    if (!array) {
        scriptErrorText(task, "ngetvar", "未使用変数を使用しました");
        return {pool, nullptr, nullptr};
    }
    ValueCell** entry = selectElement(task, *array);
    if (!entry) return {pool, nullptr, nullptr};
    if (!*entry) {
        scriptErrorText(task, "ngetvar", "未初期化変数を使用しました");
        return {pool, nullptr, nullptr};
    }
    // No owned cell here: the element stays in its variable.
    return {pool, *entry, nullptr};
}

ValueCell** findregSlow(ScriptTask& task) {
    if (task.stackEmpty()) return nullptr;
    std::optional<std::int32_t> v = popVariableNumber(task);
    if (!v || !isVariableNumber(*v)) return nullptr;
    // The returned place may still hold null: unlike a read, this does not report an unset
    // element.
    return selectElement(task, *findOrCreateVariable(task, *v));
}

}  // namespace detail

std::int32_t ngetint(ScriptTask& task) {
    Operand c = takeOperand(task);
    if (!c) return 0;
    switch (c->type) {
        case TypeVoid: scriptErrorText(task, "ngetint", "パラメータがありません"); return 0;
        case TypeInt: return c->value.i;
        case TypeReal: return truncToInt(c->value.r);
        default: scriptErrorText(task, "ngetint", "整数化できないパラメータです"); return 0;
    }
}

float ngetreal(ScriptTask& task) {
    Operand c = takeOperand(task);
    if (!c) return 0.0f;
    switch (c->type) {
        case TypeVoid: scriptErrorText(task, "ngetreal", "パラメータがありません"); return 0.0f;
        // Above 2^24 a float cannot hold every integer: 16777217 becomes 16777216.
        case TypeInt: return static_cast<float>(c->value.i);
        case TypeReal: return c->value.r;
        default: scriptErrorText(task, "ngetreal", "数値化できないパラメータです"); return 0.0f;
    }
}

ValueArray* ngetbody(ScriptTask& task) {
    if (task.stackEmpty()) {
        scriptErrorText(task, "ngetbody", "変数名がありません");
        return nullptr;
    }
    std::optional<std::int32_t> v = popVariableNumber(task);
    if (!v) {
        scriptErrorText(task, "ngetbody", "変数名ではありません");
        return nullptr;
    }
    if (!isVariableNumber(*v)) {
        scriptErrorText(task, "ngetbody", "変数番号が範囲外です");
        return nullptr;
    }
    // No index is popped, since the array is returned as a whole.
    return findOrCreateVariable(task, *v);
}

}  // namespace korvex
