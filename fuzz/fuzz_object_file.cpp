// Arbitrary bytes as a script object file, executed for a bounded number of
// steps with every builtin registered. Whatever the bytes do, the engine must
// stay inside the image, its stacks and its tables, and give every cell back
// when the task is destroyed.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "platform/platform.h"
#include "script/interpreter.h"
#include "shell/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty folder as the game: nothing to load, nothing a script can write.
    std::ostringstream discarded;
    korvex::Runtime runtime(korvex::platform::makeHeadlessPlatform(discarded), "/nonexistent");
    korvex::Engine& engine = runtime.engine();
    // Lower memory limits than a game gets keep each run quick; reaching
    // them is what matters here.
    runtime.graphics().frameMemoryLimit = 64 << 20;
    engine.dataFiles.memoryLimit = 16 << 20;

    auto task = std::make_unique<korvex::ScriptTask>(engine);
    task->object.privateBytes.assign(data, data + size);
    task->object.code = task->object.privateBytes.data();
    task->object.size = static_cast<std::int32_t>(size);
    task->ended = 0;
    task->sourceName = "fuzz";
    for (int step = 0; step < 2000 && !task->ended && engine.quitState == 0; ++step) {
        korvex::runStep(*task);
        if (task->paramTop < 0 || task->paramTop > korvex::kStackSize) std::abort();
        if (task->frameDepth < 1 || task->frameDepth > korvex::kStackSize) std::abort();
        if (task->returnDepth < 0 || task->returnDepth > korvex::kStackSize) std::abort();
    }
    task.reset();
    for (auto& other : engine.taskTable)
        other.reset();
    engine.globalVariables.reset(engine.cellPool);
    if (engine.cellPool.inUse() != 0) std::abort();
    return 0;
}
