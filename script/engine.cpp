/*
 * Sets up and tears down the engine context, and gives tasks their string cells and their code.
 * Strings draw on the same cell pool as the other pushes, through allocCell. Loading goes through
 * the engine's object cache, so tasks that load the same path can run from one copy of the bytes.
 */
#include "script/engine.h"

#include <new>

#include "platform/text_encoding.h"
#include "script/errors.h"

namespace korvex {

Engine::Engine(Host& host, GameFiles files) : host(host), files(std::move(files)) {
    cellPool.init(CellPool::kStartCapacity);
}

Engine::~Engine() {
    for (auto& task : taskTable)
        task.reset();
    // The table needs the pool to empty itself, so this runs in the destructor body, while every
    // member still exists.
    globalVariables.reset(cellPool);
}

ValueCell* poolExhausted(Engine& engine) {
    engine.host.messageBox(platform::BoxKind::plain, platform::BoxButtons::ok,
                           platform::sjis("システムの警告"),
                           platform::sjis("変数使用数が最大値を超えました"));
    return nullptr;
}

void pushString(ScriptTask& task, std::string_view text) {
    ValueCell* cell = allocCell(task.engine);
    if (cell) {
        cell->type = TypeString;
        cell->value.s = newText(text);
    }
    // Pushed even when null, so the stack gets its entry when the pool is exhausted.
    task.push(cell);
}

bool loadScript(ScriptTask& task, std::string_view name) {
    Engine& engine = task.engine;
    std::string path = "obj\\" + std::string(name) + ".o";
    // Comes before every check, so a failed load also leaves the task detached from its earlier
    // object.
    task.object.detach();
    // Longer names do not fit the path buffer of the format; they never load.
    if (path.size() >= ObjectCache::kPathLimit) return false;

    const ObjectCache::Entry* entry = engine.objectCache.find(path);
    if (!entry) {
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            bytes = openDataFile(engine.files, path);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!bytes || bytes->size() > INT32_MAX) return false;
        if (engine.objectCache.full()) {
            // The task keeps the bytes itself here; code is taken after the move, so it points
            // into the task's own buffer.
            task.object.privateBytes = std::move(*bytes);
            task.object.code = task.object.privateBytes.data();
            task.object.size = static_cast<std::int32_t>(task.object.privateBytes.size());
        } else {
            entry = &engine.objectCache.add(std::move(path), std::move(*bytes));
        }
    }
    // Set for a cache hit and a fresh addition alike; null only when the task holds private bytes.
    if (entry) {
        task.object.code = entry->bytes.data();
        task.object.size = static_cast<std::int32_t>(entry->bytes.size());
        task.object.shared = 1;
        task.object.sharedPrograms = &entry->programs;
    }
    task.ended = 0;
    task.frameWait = -1;
    task.wakeTime = engine.now();
    task.sourceName = std::string(name);
    task.lineNumber = -1;
    return true;
}

}  // namespace korvex
