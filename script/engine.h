#pragma once
// The engine context: every process-wide table of the script engine and the
// flags the other subsystems share with it. It is passed explicitly; a test
// makes a fresh one. Other subsystems keep their own state beside it and
// register their builtins into `builtins`.
#include <array>
#include <cstdint>
#include <memory>

#include "script/builtin_table.h"
#include "script/cell_pool.h"
#include "script/data_files.h"
#include "script/game_files.h"
#include "script/host.h"
#include "script/load_statistics.h"
#include "script/random.h"
#include "script/script_object.h"
#include "script/task.h"
#include "script/variables.h"

namespace korvex {

struct Engine {
    Engine(Host& host, GameFiles files);
    ~Engine();  // destroys the tasks, then the globals, then the pool
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Host& host;
    GameFiles files;

    CellPool cellPool;
    ObjectCache objectCache;
    VariableTable globalVariables;
    std::array<std::unique_ptr<ScriptTask>, kTaskCount> taskTable;
    BuiltinTable builtins;
    RandomGenerator random;
    DataFileTable dataFiles;  // open data and save files, by handle

    // 0 running; 1 a fatal display error was shown; 2 the window is gone.
    std::int32_t quitState = 0;
    // The whole screen must be composed and presented again.
    std::int32_t redrawRequest = 0;
    // Advanced by the screen update, modulo 65536; frame waits compare with it.
    std::int32_t frameCounter = 0;

    LoadStatistics load;
    std::int32_t lastSampleTime = 0;  // game clock at the last statistics sample
    // Every step runs with runStepPlain, the reference the step programs are
    // tested against (see interpreter.h).
    bool plainInterpreter = false;
    // The steps running now follow each other at once (see kNextStep), so a
    // step may run the step after it too.
    bool chainingSteps = false;
    // The main loop slept: its next turn runs before the events that woke it
    // are dispatched, as the turns it slept through would have.
    bool turnAfterWait = false;

    std::int32_t now() { return host.gameClock(); }
};

// Shows the pool's warning box; null.
ValueCell* poolExhausted(Engine& engine);

// A cell from the pool, or null after showing the pool's warning box.
inline ValueCell* allocCell(Engine& engine) {
    ValueCell* cell = engine.cellPool.take();
    return cell ? cell : poolExhausted(engine);
}

// Pushes a new cell of the given type and payload (an empty entry when the
// pool is exhausted).
inline void pushCell(ScriptTask& task, std::int32_t type, ValueCell::Payload value) {
    ValueCell* cell = allocCell(task.engine);
    if (cell) {
        cell->type = type;
        cell->value = value;
    }
    task.push(cell);
}
inline void pushInt(ScriptTask& task, std::int32_t value) {
    pushCell(task, TypeInt, ValueCell::Payload{.i = value});
}
inline void pushReal(ScriptTask& task, float value) {
    pushCell(task, TypeReal, ValueCell::Payload{.r = value});
}
inline void pushLabel(ScriptTask& task, std::int32_t offset) {
    pushCell(task, TypeLabel, ValueCell::Payload{.i = offset});
}
void pushString(ScriptTask& task, std::string_view text);

// Loads obj\NAME.o into the task and makes it runnable; false when the file
// cannot be read (the caller reports it).
bool loadScript(ScriptTask& task, std::string_view name);

}  // namespace korvex
