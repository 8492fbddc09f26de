/*
 * Keeps loaded images under their exact path, found by linear search, and lets a task drop its
 * image while the cached copy stays.
 */
#include "script/script_object.h"

namespace korvex {

void ScriptObject::detach() {
    privateBytes = {};
    sharedPrograms = nullptr;
    // StepPrograms knows bytes by address and size alone, so stale programs must go before other
    // bytes reuse the address.
    privatePrograms.clear();
    code = nullptr;
    size = 0;
    pc = 0;
    shared = 0;
}

const ObjectCache::Entry* ObjectCache::find(std::string_view path) const {
    for (const auto& entry : entries_) {
        if (entry->path == path) return entry.get();
    }
    return nullptr;
}

const ObjectCache::Entry& ObjectCache::add(std::string path, std::vector<std::uint8_t> bytes) {
    entries_.push_back(std::make_unique<Entry>(Entry{std::move(path), std::move(bytes), {}}));
    return *entries_.back();
}

}  // namespace korvex
