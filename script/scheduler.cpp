/*
 * Drives the script tasks from the main loop. startRootTask fills slot 0; after that each runTurn
 * makes passes along the nextTask links for as long as the root is due. The passes of one turn
 * share a single time t, and a task whose frameWait equals the current frame counter is skipped.
 */
#include "script/scheduler.h"

#include "script/engine.h"
#include "script/interpreter.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

constexpr std::int32_t kSampleInterval_ms = 500;

// Walks the run list once. Each due task runs step after step until it waits
// (or ends, and is unlinked and destroyed on the spot).
void runPass(Engine& engine, std::int32_t t) {
    std::int32_t previous = -1;
    std::int32_t id = 0;
    while (id >= 0 && id < kTaskCount) {
        ScriptTask* task = engine.taskTable[id].get();
        if (!task) break;
        if (task->frameWait != engine.frameCounter) {
            if (runDueSteps(*task, t)) {
                std::int32_t next = task->nextTask;
                // The link is read before reset destroys the task, and previous stays at the last
                // surviving one. In the list 0, 3, 5, the end of task 3 links 0 to 5. When slot 0
                // ends there is no predecessor to relink.
                if (previous >= 0) engine.taskTable[previous]->nextTask = next;
                engine.taskTable[id].reset();
                id = next;
                continue;
            }
        }
        previous = id;
        id = task->nextTask;
    }
}

// The root is looked up afresh because the last pass may have destroyed it. A wake time equal to t
// is not yet due.
bool rootIsDue(Engine& engine, std::int32_t t) {
    ScriptTask* root = engine.taskTable[0].get();
    return root && root->frameWait != engine.frameCounter && isBefore(root->wakeTime, t) &&
           engine.quitState == 0;
}

}  // namespace

bool startRootTask(Engine& engine, std::string_view name) {
    auto root = std::make_unique<ScriptTask>(engine);
    // Loading comes before the slot is filled, so a failure leaves the task table untouched.
    if (!loadScript(*root, name)) return false;
    root->taskId = 0;
    root->nextTask = -1;
    engine.taskTable[0] = std::move(root);
    return true;
}

bool runTurn(Engine& engine) {
    Host& host = engine.host;
    std::int32_t now = engine.now();
    if (timeDiff(now, engine.lastSampleTime) > kSampleInterval_ms) {
        engine.load.sample(timeDiff(now, engine.lastSampleTime));
        engine.lastSampleTime = now;
    }
    host.pumpMessages();
    if (engine.quitState > 0 || !engine.taskTable[0]) {
        host.closeMainWindow();
        return false;
    }

    std::int32_t t = engine.now();
    if (isBefore(engine.taskTable[0]->wakeTime, t)) {
        // Since t stays fixed, a late root catches up within one turn: if it wakes at t - 40 and
        // each pass moves that on by 16, passes run at -40, -24 and -8.
        while (rootIsDue(engine, t)) {
            std::int32_t start = engine.now();
            runPass(engine, t);
            engine.load.add(Load::scripts, timeDiff(engine.now(), start));
            host.pumpMessages();
        }
        engine.redrawRequest = 1;  // the scripts may have changed the picture
    }

    std::int32_t start = engine.now();
    if (host.updateScreen()) {
        engine.load.add(Load::screenUpdate, timeDiff(engine.now(), start));
        host.pumpMessages();
    }
    host.readMousePosition();
    return true;
}

}  // namespace korvex
