#include "shell/time_builtins.h"

#include "script/accessors.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

// A wait moves the task's own time forward, so periodic waits keep their
// rhythm; a non-negative wait that still lies in the past catches up with the
// clock (the task never runs behind), a negative one does not.
void builtinWait(ScriptTask& task) {
    std::int32_t ms = ngetint(task);
    auto advance = [&](std::int32_t by) {
        task.wakeTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(task.wakeTime) +
                                                  static_cast<std::uint32_t>(by));
    };
    if (ms >= 0) {
        advance(ms);
        std::int32_t now = task.engine.now();
        if (isBefore(task.wakeTime, now)) task.wakeTime = now;
    } else {
        advance(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(ms)));
    }
}

void builtinTime(ScriptTask& task) { pushInt(task, task.engine.now()); }

}  // namespace

void registerTimeBuiltins(BuiltinTable& table) {
    table.add<builtinWait>(0x100);
    table.add<builtinTime>(0x102);
}

}  // namespace korvex
