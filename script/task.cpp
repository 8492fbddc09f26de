#include "script/task.h"

#include "platform/text_encoding.h"
#include "script/engine.h"
#include "script/errors.h"

namespace korvex {

ScriptTask::ScriptTask(Engine& engine) : engine(engine) {}

ScriptTask::~ScriptTask() {
    object.detach();
    localVariables.reset(engine.cellPool);
    dropTo(0);
}

// The stack holds 256 entries. Overflowing it is reported once, when the task
// still runs, and the value is dropped.
void ScriptTask::overflow(ValueCell* cell) {
    if (cell) engine.cellPool.release(cell);
    if (!ended) {
        scriptError(*this, platform::sjis("実行時のエラー"),
                    platform::sjis("パラメータスタックがあふれました"));
    }
}

void ScriptTask::dropTo(std::int32_t base) {
    while (paramTop > base) {
        ValueCell* cell = pop();
        if (cell) engine.cellPool.release(cell);
    }
}

void ScriptTask::resetRunState() {
    localVariables.reset(engine.cellPool);
    dropTo(0);
    frameBase[0] = 0;
    frameDepth = 1;
    returnDepth = 0;
}

}  // namespace korvex
