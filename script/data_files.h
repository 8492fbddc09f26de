#pragma once
// The open data and save files of the whole run (fopen to fclose). Scripts
// hold handles: positive integers, not reused until 2^31 - 1 files have been
// opened, so -1 (opening failed), 0 (datetime's "now") and a closed file's
// handle name no open file. Files left open when a task ends stay open.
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

    bool forWriting() const { return mode == dataWrite || mode == saveWrite; }
};

class DataFileTable {
public:
    // Takes the file and gives it a new handle.
    std::int32_t add(DataFile file);
    // The open file of a handle, or null.
    DataFile* find(std::int32_t handle);
    void remove(std::int32_t handle) { files_.erase(handle); }
    std::size_t size() const { return files_.size(); }

    // Only the first failed save of a run is shown.
    bool saveFailureShown = false;

private:
    std::map<std::int32_t, DataFile> files_;
    std::int32_t nextHandle_ = 1;
};

}  // namespace korvex
