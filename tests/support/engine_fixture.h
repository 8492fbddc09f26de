#pragma once
// An engine with the script and time builtins over a FakeHost and a
// temporary game folder: for tests that need to look inside the engine.
#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "graphics/text_builtins.h"
#include "script/accessors.h"
#include "script/control_builtins.h"
#include "script/scheduler.h"
#include "shell/time_builtins.h"
#include "support/fake_host.h"
#include "support/test_game.h"

namespace korvex::testing {

// An engine over a FakeHost with the builtins of the script engine, time and
// print registered.
struct TestEngine {
    TestEngine() : engine(host, GameFiles(game.root())) {
        host.engine = &engine;
        registerControlBuiltins(engine.builtins);
        registerTimeBuiltins(engine.builtins);
        registerTextBuiltins(engine.builtins, graphics);
    }
    TempGame game;
    FakeHost host;
    Graphics graphics;  // print draws nothing without fonts
    Engine engine;
};

// Runs source as autoexec in a fresh engine until it ends (or `limit` turns)
// and returns the host with its recorded boxes and titles.
FakeHost runSource(std::string_view source, int limit = 100000);

class EngineFixture : public ::testing::Test, protected TestEngine {
protected:
    // Writes source as autoexec and makes it the root task.
    void start(std::string_view source) {
        game.writeScript("autoexec", source);
        ASSERT_TRUE(startRootTask(engine, "autoexec"));
    }
    // Runs turns until the program ends or `limit` turns have passed; the
    // number of turns run.
    int runTurns(int limit = 100000) {
        int turns = 0;
        while (turns < limit && runTurn(engine))
            ++turns;
        return turns;
    }
    // Element 0 of variable v as task `slot` sees it; a negative slot reads
    // the globals.
    const ValueCell* variable(std::int32_t v, int slot = 0) {
        ScriptTask* task = slot >= 0 ? engine.taskTable[slot].get() : nullptr;
        const ValueArray* array = task ? findVariable(*task, v) : engine.globalVariables.find(v);
        return array && !array->cells.empty() ? array->cells[0] : nullptr;
    }
};

inline FakeHost runSource(std::string_view source, int limit) {
    TestEngine t;
    t.game.writeScript("autoexec", source);
    EXPECT_TRUE(startRootTask(t.engine, "autoexec"));
    for (int turns = 0; turns < limit && runTurn(t.engine); ++turns) {
    }
    FakeHost result = t.host;
    result.engine = nullptr;
    return result;
}

}  // namespace korvex::testing
