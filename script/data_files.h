#pragma once
// The open data and save files of the whole run (fopen to fclose). Scripts
// hold handles: positive integers, not reused until 2^31 - 1 files have been
// opened, so -1 (opening failed), 0 (datetime's "now") and a closed file's
// handle name no open file. Files left open when a task ends stay open. All
// open files together stay within a memory limit, so that a script opening
// or growing files without end cannot take the machine's memory.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "script/mem_buffer.h"

namespace korvex {

struct DataFile {
    enum Mode : std::int32_t { dataRead = 0, dataWrite = 1, saveRead = 2, saveWrite = 3 };

    MemBuffer buffer;
    std::string gamePath;  // "data\NAME" or "save\NAME" below the install folder
    std::int32_t mode = dataRead;
    std::int64_t counted = 0;  // what the table counts for it

    bool forWriting() const { return mode == dataWrite || mode == saveWrite; }
};

class DataFileTable {
public:
    // What an open file counts besides its buffer's capacity: the table's
    // own record of it.
    static constexpr std::int64_t kFileOverhead = 256;

    // Takes the file and gives it a new handle; -1 (the file discarded) when
    // it would take the open files beyond memoryLimit.
    std::int32_t add(DataFile file);
    // The open file of a handle, or null.
    DataFile* find(std::int32_t handle);
    void remove(std::int32_t handle);
    std::size_t size() const { return files_.size(); }

    // Runs write(buffer) on an open file's buffer, which may grow only as far
    // as memoryLimit leaves room (up to 4 KiB of rounding beyond it), and
    // counts what it took. write's result.
    template <typename Write>
    bool write(DataFile& file, Write&& write) {
        std::int64_t room = memoryLimit - (memoryInUse_ - file.counted) - kFileOverhead;
        file.buffer.setSizeLimit(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(room, 0, MemBuffer::kSizeLimit)));
        bool written = write(file.buffer);
        recount(file);
        return written;
    }

    // Bytes all open files count together.
    std::int64_t memoryInUse() const { return memoryInUse_; }
    std::int64_t memoryLimit = std::int64_t{256} << 20;

    // Only the first failed save of a run is shown.
    bool saveFailureShown = false;

private:
    void recount(DataFile& file);

    std::map<std::int32_t, DataFile> files_;
    std::int32_t nextHandle_ = 1;
    std::int64_t memoryInUse_ = 0;
};

}  // namespace korvex
