#include "script/scheduler.h"

#include <optional>
#include <utility>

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

// The first game time at which a turn has more to do than the turns before
// it: the root task due, the statistics sample, the screen update's next
// step, the media's next event (which the pump delivers). Until then turns
// would only spin, so the loop sleeps instead (until shortly before that
// time, or a window event). `latest` is the last clock
// reading; nothing here reads the clock, so headless runs keep their time.
bool waitWhileIdle(Engine& engine, std::int32_t latest) {
    const ScriptTask* root = engine.taskTable[0].get();
    if (!root || engine.quitState != 0) return false;
    std::int32_t due = timeAfter(engine.lastSampleTime, kSampleInterval_ms + 1);
    auto consider = [&](std::int32_t time) {
        if (isBefore(time, due)) due = time;
    };
    // A root waiting for a frame is due when the screen update counts one.
    if (root->frameWait != engine.frameCounter) consider(timeAfter(root->wakeTime, 1));
    if (std::optional<std::int32_t> screen = engine.host.nextScreenUpdate(latest))
        consider(*screen);
    if (std::optional<std::int32_t> media = engine.host.nextMediaEvent(latest)) consider(*media);
    if (timeDiff(due, latest) <= 0) return false;
    return engine.host.waitForEvents(due);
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
    const bool pumping = !std::exchange(engine.turnAfterWait, false);
    auto pumpMessages = [&] {
        if (pumping) host.pumpMessages();
    };
    std::int32_t now = engine.now();
    if (timeDiff(now, engine.lastSampleTime) > kSampleInterval_ms) {
        engine.load.sample(timeDiff(now, engine.lastSampleTime));
        engine.lastSampleTime = now;
    }
    pumpMessages();
    if (engine.quitState > 0 || !engine.taskTable[0]) {
        host.closeMainWindow();
        return false;
    }

    std::int32_t t = engine.now();
    if (isBefore(engine.taskTable[0]->wakeTime, t)) {
        while (rootIsDue(engine, t)) {
            std::int32_t start = engine.now();
            runPass(engine, t);
            engine.load.add(Load::scripts, timeDiff(engine.now(), start));
            pumpMessages();
        }
        engine.redrawRequest = 1;  // the scripts may have changed the picture
    }

    std::int32_t latest = engine.now();
    if (host.updateScreen()) {
        std::int32_t start = latest;
        latest = engine.now();
        engine.load.add(Load::screenUpdate, timeDiff(latest, start));
        pumpMessages();
    }
    host.readMousePosition();
    // A turn after a wait pumps nothing, so it does not wait either: the
    // next turn dispatches what woke the loop.
    engine.turnAfterWait = pumping && waitWhileIdle(engine, latest);
    return true;
}

}  // namespace korvex
