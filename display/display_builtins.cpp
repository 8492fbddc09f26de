#include "display/display_builtins.h"

#include <algorithm>

#include "display/brightness.h"
#include "display/display.h"
#include "graphics/graphics.h"
#include "script/accessors.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

// With vsyncWait the task sleeps until the next update step advances the
// frame counter; without, it waits 16 ms.
void builtinWaitFrame(Display& display, ScriptTask& task) {
    if (display.state.vsyncWait) {
        task.frameWait = task.engine.frameCounter;
        pushInt(task, display.state.averageFrameRate);
    } else {
        task.wakeTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(task.wakeTime) + 16u);
        pushInt(task, 30);
    }
}

void builtinBrightnessFade(Display& display, ScriptTask& task) {
    std::int32_t duration = ngetint(task);
    std::int32_t level = ngetint(task);
    startBrightnessFade(display.state, level, duration, task.wakeTime);
}

// which < 0: the brightness fade; 0..255: that palette entry's fade. Other
// entries have no fade (0).
void builtinFadeRemaining(Display& display, ScriptTask& task) {
    std::int32_t which = ngetint(task);
    std::int32_t end = task.wakeTime;
    if (which < 0) {
        end = display.state.brightnessFadeEnd;
    } else if (which < 256) {
        end = display.graphics.systemPalette.fadeEndTime[static_cast<std::size_t>(which)];
    }
    pushInt(task, std::max(0, timeDiff(end, task.wakeTime)));
}

}  // namespace

void registerDisplayBuiltins(BuiltinTable& table, Display& display) {
    table.add<builtinWaitFrame>(0x107, display);
    table.add<builtinBrightnessFade>(0x305, display);
    table.add<builtinFadeRemaining>(0x307, display);
}

}  // namespace korvex
