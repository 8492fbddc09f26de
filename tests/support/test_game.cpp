/*
 * Builds throwaway game folders, runs the runtime headlessly on them and turns its diagnostics
 * into lines a test can compare. Script source passes through the assembler into an object file,
 * and the runtime is then constructed on the folder that holds it. Message boxes and titles end up
 * in one text stream, which is split into lines and filtered by prefix. The built program can also
 * be run as a separate process through the shell, with its output captured.
 */
#include "support/test_game.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "tools/assembly/assembler.h"

namespace korvex::testing {

std::vector<std::uint8_t> assembleOrFail(std::string_view source) {
    assembly::Assembly result = assembly::assemble(source);
    // ADD_FAILURE marks the test failed but does not stop it, so the caller still gets whatever
    // bytes came out.
    for (const std::string& e : result.errors)
        ADD_FAILURE() << "assembler: " << e;
    return result.bytes;
}

TempGame::TempGame() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() /
            ("korvex-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(root_);
}

TempGame::~TempGame() {
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the test program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void TempGame::writeFile(std::string_view relative, std::string_view content) const {
    // The path must be relative: joining an absolute one would replace the root and write outside
    // the folder.
    std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void TempGame::writeFile(std::string_view relative,
                         const std::vector<std::uint8_t>& content) const {
    writeFile(relative,
              std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

void TempGame::writeScript(std::string_view name, std::string_view source) const {
    writeFile("obj/" + std::string(name) + ".o", assembleOrFail(source));
}

// The start-up's device steps without its settings: no registry, no
// settings file, no dialog.
TestRuntime::TestRuntime(const std::filesystem::path& folder, bool directDraw)
    : runtime_(platform::makeHeadlessPlatform(diagnostics_), folder) {
    runtime_.display().state.ddMode = directDraw ? 1 : 0;
    runtime_.chooseStartupFont();
    runtime_.detectProcessor();
}

ExitStatus TestRuntime::run(long maxTurns) {
    RunOptions options;
    // The public fields are read here, so a test sets them before calling run().
    options.maxTurns = maxTurns;
    options.screenUpdates = screenUpdates;
    options.menuCommands = menuCommands;
    options.audioDump = audioDump;
    return runtime_.run(options);
}

std::vector<std::string> TestRuntime::lines() const {
    std::vector<std::string> out;
    std::istringstream in(diagnostics_.str());
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

ProgramRun runKorvex(const std::string& args) {
    std::string command = std::string(KORVEX_BINARY_DIR) + "/korvex " + args + " 2>&1";
    ProgramRun result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    // Reads to the end of the output before pclose, so the program is never stuck on a full pipe.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        result.out.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

ScriptRun runScript(std::string_view autoexec, long maxTurns) {
    // Declared before the runtime, so the folder is removed only after the runtime is gone.
    TempGame game;
    game.writeScript("autoexec", autoexec);
    TestRuntime test(game.root());
    ExitStatus status = test.run(maxTurns);
    return {status, test.lines()};
}

std::vector<std::string> titles(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        // The prefix is six characters long: "title\tHello" gives "Hello".
        if (line.rfind("title\t", 0) == 0) out.push_back(line.substr(6));
    }
    return out;
}

std::vector<std::string> boxes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.rfind("box\t", 0) == 0) out.push_back(line);
    }
    return out;
}

std::vector<std::string> GameRun::run(const std::string& autoexec,
                                      const std::function<void(Runtime&)>& prepare) {
    // The leading newline keeps the added call on its own line when the script does not end with
    // one.
    folder.writeScript("autoexec", autoexec + "\n call end\n");
    test = std::make_unique<TestRuntime>(folder.root());
    if (prepare) prepare(test->runtime());
    test->screenUpdates = false;
    test->run(100000);
    return test->lines();
}

}  // namespace korvex::testing
