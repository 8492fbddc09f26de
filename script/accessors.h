#pragma once
// How operators and builtins take their operands from the running task's
// parameter stack. Arguments were pushed in script order, so the last one is
// popped first. The labels in error captions are these functions' names.
#include <cstdint>
#include <utility>

#include "script/engine.h"

namespace korvex {

// Owns a popped cell and gives it back to the pool when it goes out of scope.
class OwnedCell {
public:
    OwnedCell(CellPool& pool, ValueCell* cell) : pool_(&pool), cell_(cell) {}
    OwnedCell(OwnedCell&& other) noexcept
        : pool_(other.pool_), cell_(std::exchange(other.cell_, nullptr)) {}
    OwnedCell& operator=(OwnedCell&&) = delete;
    ~OwnedCell() {
        if (cell_) pool_->release(cell_);
    }

    explicit operator bool() const { return cell_ != nullptr; }
    ValueCell* get() const { return cell_; }
    ValueCell* operator->() const { return cell_; }
    std::int32_t type() const { return cell_ ? cell_->type : TypeUnused; }
    bool is(std::int32_t type) const { return cell_ && cell_->type == type; }
    // Hands the cell over to a new owner.
    ValueCell* release() { return std::exchange(cell_, nullptr); }

private:
    CellPool* pool_;
    ValueCell* cell_;
};

// A value to read during one operation. A variable reference is read in place
// (the element's cell, not a copy); a popped value is owned and released with
// the Operand. Valid until the variable it reads changes.
class Operand {
public:
    Operand(CellPool& pool, const ValueCell* view, ValueCell* owned)
        : pool_(&pool), view_(view), owned_(owned) {}
    Operand(Operand&& other) noexcept
        : pool_(other.pool_),
          view_(std::exchange(other.view_, nullptr)),
          owned_(std::exchange(other.owned_, nullptr)) {}
    Operand& operator=(Operand&&) = delete;
    ~Operand() {
        if (owned_) pool_->release(owned_);
    }

    explicit operator bool() const { return view_ != nullptr; }
    const ValueCell* get() const { return view_; }
    const ValueCell* operator->() const { return view_; }
    std::int32_t type() const { return view_ ? view_->type : TypeUnused; }
    bool is(std::int32_t type) const { return view_ && view_->type == type; }
    // True when the value is a popped cell rather than a variable's element.
    bool owned() const { return owned_ != nullptr; }
    // The value as a cell of the caller's own: the popped cell, or a copy of
    // the variable's (null when the pool is exhausted).
    ValueCell* take(Engine& engine);

private:
    CellPool* pool_;
    const ValueCell* view_;
    ValueCell* owned_;
};

namespace detail {

// The element cell of local single-value variable v, or null when the
// reference needs the full resolution (a global, an array, an unknown
// variable). The common case of the accessors, kept inline.
inline ValueCell** localSingleValue(const ScriptTask& task, std::int32_t v) {
    if (!isVariableNumber(v)) return nullptr;
    std::int32_t slot = task.localVariables.slotOf[v];
    if (slot < 0) return nullptr;
    ValueArray* array = task.localVariables.arrays[slot].get();
    return array->shape == 0 && !array->cells.empty() ? &array->cells[0] : nullptr;
}

// The value a stack entry stands for when it can be read directly: the cell
// itself, or the element of the local single-value variable it references.
// Null when the full resolution (with its messages) must run.
inline const ValueCell* peekValue(const ScriptTask& task, const ValueCell* entry) {
    if (!entry || entry->type != TypeVarRef) return entry;
    ValueCell** element = localSingleValue(task, entry->value.i);
    return element ? *element : nullptr;
}

Operand takeOperandSlow(ScriptTask& task);
ValueCell** findregSlow(ScriptTask& task);

}  // namespace detail

// Pops a value exactly as ngetvar does, with the same messages, without
// copying a variable's element.
inline Operand takeOperand(ScriptTask& task) {
    CellPool& pool = task.engine.cellPool;
    if (task.paramTop > 0) {
        ValueCell* c = task.paramStack[task.paramTop - 1];
        if (c && c->type != TypeVarRef) {
            task.pop();
            return {pool, c, c};
        }
        ValueCell** entry = c ? detail::localSingleValue(task, c->value.i) : nullptr;
        if (entry && *entry) {
            pool.release(task.pop());
            return {pool, *entry, nullptr};
        }
    }
    return detail::takeOperandSlow(task);
}

// A value: variable references become copies of the element they name.
// Null (after a runtime error) when the stack is empty or the variable or
// element does not exist.
inline ValueCell* ngetvar(ScriptTask& task) { return takeOperand(task).take(task.engine); }
inline OwnedCell takeValue(ScriptTask& task) { return {task.engine.cellPool, ngetvar(task)}; }

// Stores a value into an element entry as assigning a copy taken with ngetvar
// would. A variable's number or label copied over another is written into
// the entry's own cell; that is taking a new cell and releasing the old one,
// minus the free-list traffic (done only while the pool could have given the
// new cell, so even exhaustion behaves the same).
inline bool copyInPlace(const CellPool& pool, ValueCell* target, const ValueCell* view) {
    if (!target || target == view || target->type == TypeString || view->type == TypeString ||
        !pool.hasFree()) {
        return false;
    }
    target->type = view->type;
    target->value = view->value;
    return true;
}
inline void storeOperand(Engine& engine, ValueCell** entry, Operand& value) {
    const ValueCell* view = value.get();
    if (view && !value.owned() && copyInPlace(engine.cellPool, *entry, view)) return;
    assignEntry(engine.cellPool, entry, value.take(engine));
}

// An integer argument: reals are truncated toward zero; 0 after an error.
std::int32_t ngetint(ScriptTask& task);
// A real argument: integers are converted; 0.0 after an error.
float ngetreal(ScriptTask& task);

// A variable as a whole (no indices popped), created as a local single value
// when it does not exist; null after an error.
ValueArray* ngetbody(ScriptTask& task);

// The element entry of an assignment target (created like ngetbody, indices
// popped as for ngetvar); null without message when the top is not a
// variable reference, after a message when an index is out of range.
inline ValueCell** findreg(ScriptTask& task) {
    if (task.paramTop > 0) {
        ValueCell* c = task.paramStack[task.paramTop - 1];
        if (c && c->type == TypeVarRef) {
            if (ValueCell** entry = detail::localSingleValue(task, c->value.i)) {
                task.engine.cellPool.release(task.pop());
                return entry;
            }
        }
    }
    return detail::findregSlow(task);
}

// The variable v as the task sees it: its local, else the global, else null.
ValueArray* findVariable(const ScriptTask& task, std::int32_t v);

// The element entry of variable v when it is a single value the task sees
// (its local, else the global), as findreg and ngetvar find it; null for an
// array, a variable that does not exist, or a number outside 0-511.
[[gnu::always_inline]] inline ValueCell** singleValueEntry(const ScriptTask& task, std::int32_t v) {
    if (!isVariableNumber(v)) return nullptr;
    const VariableTable* table = &task.localVariables;
    std::int32_t slot = table->slotOf[v];
    if (slot < 0) {
        table = &task.engine.globalVariables;
        slot = table->slotOf[v];
        if (slot < 0) return nullptr;
    }
    ValueArray* array = table->arrays[slot].get();
    return array->shape == 0 && !array->cells.empty() ? &array->cells[0] : nullptr;
}

// A new cell holding a copy of `cell` (strings duplicated), or null.
ValueCell* copyCell(Engine& engine, const ValueCell& cell);

// Real to integer, truncating toward zero; NaN and values outside the int32
// range give the minimum integer, as the processor's conversion does.
std::int32_t truncToInt(double x);

}  // namespace korvex
