#pragma once
// Test helpers: a temporary game folder with assembled scripts, and a
// headless runtime whose message boxes and title changes are captured.
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/runtime.h"

namespace korvex::testing {

// The bytes of assembled source; the test fails on assembler errors.
std::vector<std::uint8_t> assembleOrFail(std::string_view source);

// A fresh folder under the system's temporary folder, removed afterwards.
class TempGame {
public:
    TempGame();
    ~TempGame();
    TempGame(const TempGame&) = delete;
    TempGame& operator=(const TempGame&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes a file (folders made as needed); the path uses '/'.
    void writeFile(std::string_view relative, std::string_view content) const;
    void writeFile(std::string_view relative, const std::vector<std::uint8_t>& content) const;
    // Assembles source into obj/NAME.o.
    void writeScript(std::string_view name, std::string_view source) const;

private:
    std::filesystem::path root_;
};

// A headless runtime over a game folder; boxes and titles are recorded. It
// presents through the plain-memory device, so that screens keep the depth
// their script asks for, unless `directDraw` chooses the accelerated one.
class TestRuntime {
public:
    explicit TestRuntime(const std::filesystem::path& folder, bool directDraw = false);

    Runtime& runtime() { return runtime_; }
    Engine& engine() { return runtime_.engine(); }
    ExitStatus run(long maxTurns = 1'000'000);
    // Off: no screen updates, so that the screen stays as the scripts left it.
    bool screenUpdates = true;
    // Menu commands issued after the first turn, as --menu does.
    std::vector<std::int32_t> menuCommands;
    // When set: the run writes its audio dump here.
    std::filesystem::path audioDump;
    // The box and title lines so far, as the headless platform writes them.
    std::vector<std::string> lines() const;

private:
    std::ostringstream diagnostics_;
    Runtime runtime_;
};

// The korvex program run to its end with `args` (shell words): its exit
// status and its standard output and error together.
struct ProgramRun {
    int status;
    std::string out;
};
ProgramRun runKorvex(const std::string& args);
// A path as one shell word.
std::string quoted(const std::filesystem::path& path);

// Writes source as autoexec into a fresh game, runs it and returns the lines.
struct ScriptRun {
    ExitStatus status;
    std::vector<std::string> lines;
};
ScriptRun runScript(std::string_view autoexec, long maxTurns = 1'000'000);

// The text of the title lines only ("title\t" removed).
std::vector<std::string> titles(const std::vector<std::string>& lines);
// The box lines only, whole.
std::vector<std::string> boxes(const std::vector<std::string>& lines);

// Runs an autoexec (with a final `call end`) in a fresh game without screen
// updates and keeps the runtime for a look inside afterwards.
struct GameRun {
    // `prepare` runs on the new runtime before the script starts.
    std::vector<std::string> run(const std::string& autoexec,
                                 const std::function<void(Runtime&)>& prepare = {});
    Runtime& runtime() { return test->runtime(); }
    Graphics& graphics() { return test->runtime().graphics(); }

    TempGame folder;
    std::unique_ptr<TestRuntime> test;
};

}  // namespace korvex::testing
