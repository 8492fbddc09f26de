#pragma once
// ScriptTask: one running script with its code, local variables, parameter
// stack, subroutine frames, wait fields and error context. Up to 256 tasks
// live in the engine's task table; slot 0 is the root task.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "script/script_object.h"
#include "script/value_cell.h"
#include "script/variables.h"

namespace korvex {

struct Engine;

constexpr int kStackSize = 256;  // parameter stack, return stack and frame bases
constexpr int kTaskCount = 256;

struct ScriptTask {
    explicit ScriptTask(Engine& engine);
    ~ScriptTask();  // releases the object, the locals and every cell on the stack
    ScriptTask(const ScriptTask&) = delete;
    ScriptTask& operator=(const ScriptTask&) = delete;

    Engine& engine;
    ScriptObject object;
    VariableTable localVariables;

    // Operand stack; paramTop is the index of the next free entry. A null
    // entry stands for a value that could not be made (pool exhausted).
    std::array<ValueCell*, kStackSize> paramStack{};
    std::int32_t paramTop = 0;

    std::array<std::int32_t, kStackSize> returnStack{};
    std::int32_t returnDepth = 0;
    // paramTop saved at each subroutine call; entry 0 is the stack bottom.
    std::array<std::int32_t, kStackSize> frameBase{};
    std::int32_t frameDepth = 1;

    std::int32_t ended = 1;                 // 1: finished or failed; the scheduler removes it
    std::int32_t frameWait = -1;            // frame counter value waited for, -1 none
    std::int32_t wakeTime = 0;              // game-clock ms before which the task does not run
    std::int32_t taskId = 0;                // own slot in the task table
    std::int32_t nextTask = -1;             // next slot in the run list, -1 at the end
    std::int32_t lineNumber = 0;            // shown in error captions
    std::optional<std::string> sourceName;  // shown in error captions

    // Pushes a cell (null pushes an empty entry). A full stack is a runtime
    // error of the task and the cell is released.
    void push(ValueCell* cell) {
        if (paramTop < kStackSize) {
            paramStack[paramTop++] = cell;
        } else {
            overflow(cell);
        }
    }
    // Pops the top entry (possibly null); null when the stack is empty.
    ValueCell* pop() {
        if (paramTop == 0) return nullptr;
        ValueCell* cell = paramStack[--paramTop];
        paramStack[paramTop] = nullptr;
        return cell;
    }
    bool stackEmpty() const { return paramTop == 0; }
    // Entries between the current frame base and the top.
    std::int32_t frameCells() const { return paramTop - frameBase[frameDepth - 1]; }

    // Empties the stacks and, releasing them, the locals: a fresh start at the
    // beginning of whatever file is loaded.
    void resetRunState();
    // Pops and releases every cell above `base`.
    void dropTo(std::int32_t base);

private:
    void overflow(ValueCell* cell);
};

}  // namespace korvex
