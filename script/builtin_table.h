#pragma once
// The one dispatch table of numbered builtins (instruction 0x05). Every
// subsystem registers its own handlers at start-up; the names of all codes
// come from builtin_catalog.h.
#include <array>
#include <cstdint>

namespace korvex {

struct ScriptTask;

class BuiltinTable {
public:
    static constexpr std::int32_t kCodeLimit = 0x600;  // codes 0x000-0x5FF

    // Registers a handler `void fn(ScriptTask&)`.
    template <auto Fn>
    void add(std::int32_t code) {
        set(code, &thunk<Fn>, nullptr);
    }
    // Registers a handler `void fn(State&, ScriptTask&)` bound to a subsystem.
    template <auto Fn, class State>
    void add(std::int32_t code, State& state) {
        set(code, &boundThunk<Fn, State>, &state);
    }

    // True when `code` runs `void Fn(ScriptTask&)`, registered with add<Fn>:
    // the interpreter runs a few control builtins in place then.
    template <auto Fn>
    bool runs(std::int32_t code) const {
        return has(code) && entries_[code].fn == &thunk<Fn>;
    }

    bool has(std::int32_t code) const {
        return code >= 0 && code < kCodeLimit && entries_[code].fn != nullptr;
    }

    // Runs the builtin; a code without handler is a runtime error of the task.
    void call(ScriptTask& task, std::int32_t code) const {
        if (has(code)) {
            entries_[code].fn(entries_[code].state, task);
        } else {
            unknown(task, code);
        }
    }

private:
    using Thunk = void (*)(void* state, ScriptTask& task);
    template <auto Fn>
    static void thunk(void*, ScriptTask& task) {
        Fn(task);
    }
    template <auto Fn, class State>
    static void boundThunk(void* state, ScriptTask& task) {
        Fn(*static_cast<State*>(state), task);
    }
    struct Entry {
        Thunk fn = nullptr;
        void* state = nullptr;
    };
    void set(std::int32_t code, Thunk fn, void* state);
    static void unknown(ScriptTask& task, std::int32_t code);

    std::array<Entry, kCodeLimit> entries_{};
};

}  // namespace korvex
