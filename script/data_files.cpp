/*
 * Keeps open files in a map keyed by handle, which add assigns and find looks up.
 */
#include "script/data_files.h"

#include <limits>

namespace korvex {

std::int32_t DataFileTable::add(DataFile file) {
    // After 2^31 - 1 opens the numbers start again at 1, skipping open files.
    while (files_.count(nextHandle_)) {
        nextHandle_ = nextHandle_ == std::numeric_limits<std::int32_t>::max() ? 1 : nextHandle_ + 1;
    }
    std::int32_t handle = nextHandle_;
    nextHandle_ = handle == std::numeric_limits<std::int32_t>::max() ? 1 : handle + 1;
    files_.emplace(handle, std::move(file));
    return handle;
}

// The pointer survives adding or removing other files, since map nodes do not move, but not
// removal of this handle.
DataFile* DataFileTable::find(std::int32_t handle) {
    auto it = files_.find(handle);
    return it == files_.end() ? nullptr : &it->second;
}

}  // namespace korvex
