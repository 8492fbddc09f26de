#pragma once
// Script object files (obj\NAME.o): flat code images executed in place from
// offset 0. Files stay in the ObjectCache for the whole run, so a file loaded
// many times is read from disk once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/step_program.h"

namespace korvex {

struct ScriptObject {
    const std::uint8_t* code = nullptr;  // the image, or null when detached
    std::int32_t size = 0;
    std::int32_t pc = 0;                     // offset of the next instruction
    std::int32_t shared = 0;                 // 1: the bytes belong to the ObjectCache
    std::vector<std::uint8_t> privateBytes;  // the bytes when shared is 0
    // The step programs of the cached file's bytes (null for bytes of its
    // own, whose programs it keeps in privatePrograms).
    StepPrograms* sharedPrograms = nullptr;
    StepPrograms privatePrograms;

    StepPrograms& programs() { return sharedPrograms ? *sharedPrograms : privatePrograms; }
    // Forgets the file; private bytes are freed, cached ones never.
    void detach();
};

class ObjectCache {
public:
    static constexpr int kMaxEntries = 128;
    static constexpr std::size_t kPathLimit = 260;  // path buffer, terminator included

    struct Entry {
        std::string path;
        std::vector<std::uint8_t> bytes;
        mutable StepPrograms programs;  // for every task running these bytes
    };

    // The cached bytes for a path (byte-for-byte comparison), or null.
    const Entry* find(std::string_view path) const;
    bool full() const { return entries_.size() >= kMaxEntries; }
    const Entry& add(std::string path, std::vector<std::uint8_t> bytes);
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    // Entries never move once added: tasks point into their bytes.
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace korvex
