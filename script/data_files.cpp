#include "script/data_files.h"

#include <limits>

namespace korvex {

void DataFileTable::recount(DataFile& file) {
    std::int64_t now = file.buffer.capacity() + kFileOverhead;
    memoryInUse_ += now - file.counted;
    file.counted = now;
}

std::int32_t DataFileTable::add(DataFile file) {
    file.counted = 0;
    if (memoryInUse_ + file.buffer.capacity() + kFileOverhead > memoryLimit) return -1;
    // After 2^31 - 1 opens the numbers start again at 1, skipping open files.
    while (files_.count(nextHandle_)) {
        nextHandle_ = nextHandle_ == std::numeric_limits<std::int32_t>::max() ? 1 : nextHandle_ + 1;
    }
    std::int32_t handle = nextHandle_;
    nextHandle_ = handle == std::numeric_limits<std::int32_t>::max() ? 1 : handle + 1;
    recount(files_.emplace(handle, std::move(file)).first->second);
    return handle;
}

void DataFileTable::remove(std::int32_t handle) {
    auto it = files_.find(handle);
    if (it == files_.end()) return;
    memoryInUse_ -= it->second.counted;
    files_.erase(it);
}

// The pointer survives adding or removing other files, since map nodes do not move, but not
// removal of this handle.
DataFile* DataFileTable::find(std::int32_t handle) {
    auto it = files_.find(handle);
    return it == files_.end() ? nullptr : &it->second;
}

}  // namespace korvex
