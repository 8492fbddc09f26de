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

// A value: variable references become copies of the element they name.
// Null (after a runtime error) when the stack is empty or the variable or
// element does not exist.
ValueCell* ngetvar(ScriptTask& task);
inline OwnedCell takeValue(ScriptTask& task) { return {task.engine.cellPool, ngetvar(task)}; }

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
ValueCell** findreg(ScriptTask& task);

// The variable v as the task sees it: its local, else the global, else null.
ValueArray* findVariable(const ScriptTask& task, std::int32_t v);

// A new cell holding a copy of `cell` (strings duplicated), or null.
ValueCell* copyCell(Engine& engine, const ValueCell& cell);

// Real to integer, truncating toward zero; NaN and values outside the int32
// range give the minimum integer, as the processor's conversion does.
std::int32_t truncToInt(double x);

}  // namespace korvex
