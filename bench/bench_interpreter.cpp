// The interpreter as a user meets it: whole processes, each the best of
// seven runs, side by side with Lua 5.4 running the same loops with local
// variables (bench/loops/*.lua):
//   (a) a bare counting loop: increment, compare, nifgoto;
//   (b) the same loop calling a one-argument subroutine, i = f(i);
//   (c) the counting loop in a window, under a private Xvfb server, against
//       the same loop headless.
// The time per iteration is a run's time over that of a program that does
// nothing (start-up and shut-down), divided by the 5,000,000 iterations;
// the CPU times give the same more steadily on a busy machine.
// Pin it to one core on a shared machine: taskset -c 3 build/bench_interpreter.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/installed_game.h"
#include "bench/private_display.h"
#include "tools/assembly/assembler.h"

extern char** environ;

namespace {

using namespace korvex;
namespace fs = std::filesystem;

constexpr double kIterations = 5'000'000;
constexpr int kRuns = 7;

std::string loopSource(const char* file) {
    std::ifstream in(fs::path(KORVEX_BENCH_LOOPS) / file);
    if (!in) throw std::runtime_error(std::string("cannot read bench/loops/") + file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game folder whose autoexec is `source`.
fs::path writeGame(const fs::path& folder, const std::string& source) {
    fs::create_directories(folder / "obj");
    assembly::Assembly a = assembly::assemble(source);
    if (!a.ok()) throw std::runtime_error(a.errors[0]);
    std::ofstream(folder / "obj/autoexec.o", std::ios::binary)
        .write(reinterpret_cast<const char*>(a.bytes.data()),
               static_cast<std::streamsize>(a.bytes.size()));
    return folder;
}

// A run's wall time and its CPU time (user and system, all its threads), in
// milliseconds; negative when it cannot be started or fails.
struct Run {
    double wall = -1, cpu = -1;
};

// The best of kRuns runs of the command, for each of the two times, its
// output discarded; `before` runs before each (untimed).
Run bestRun(const std::vector<std::string>& command, const auto& before) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run best;
    for (int run = 0; run < kRuns; ++run) {
        before();
        auto start = std::chrono::steady_clock::now();
        pid_t pid;
        int status = 0;
        rusage usage{};
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            best = {};
            break;
        }
        double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        double cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
        if (best.wall < 0 || wall < best.wall) best.wall = wall;
        if (best.cpu < 0 || cpu < best.cpu) best.cpu = cpu;
    }
    posix_spawn_file_actions_destroy(&actions);
    return best;
}
Run bestRun(const std::vector<std::string>& command) {
    return bestRun(command, [] {});
}

// Whole-process times of a program that does nothing and of the two loops.
struct Times {
    Run empty, counting, calling;
    bool ok() const { return empty.wall > 0 && counting.wall > 0; }
    // From the wall times, or the CPU times.
    double nsPerIteration(const Run& loop, bool cpu = false) const {
        return cpu ? (loop.cpu - empty.cpu) * 1e6 / kIterations
                   : (loop.wall - empty.wall) * 1e6 / kIterations;
    }
};

void printTimes(const char* who, const Times& t) {
    auto cell = [](const Run& run) {
        if (run.wall > 0)
            std::printf(" %8.1f (%5.1f)", run.wall, run.cpu);
        else
            std::printf(" %16s", "-");
    };
    std::printf("%-26s", who);
    cell(t.empty);
    cell(t.counting);
    cell(t.calling);
    std::printf("\n");
}

// A loop of ours against another: ns per iteration (from the wall times),
// their ratio, the ratio of the CPU times per iteration and that of the
// whole processes' wall times.
void printRatio(const char* loop, const char* against, const Times& ours, const Run& oursLoop,
                const Times& theirs, const Run& theirsLoop, double target) {
    double o = ours.nsPerIteration(oursLoop), t = theirs.nsPerIteration(theirsLoop);
    double cpu = ours.nsPerIteration(oursLoop, true) / theirs.nsPerIteration(theirsLoop, true);
    std::printf("%-30s %-11s %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f\n", loop, against, o, t, o / t,
                cpu, oursLoop.wall / theirsLoop.wall, target);
}

}  // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("korvex-bench-loops-" + std::to_string(getpid()));
    fs::create_directories(work / "user");
    // The registry and the lock of the windowed runs stay inside the work folder.
    setenv("XDG_CONFIG_HOME", (work / "user").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (work / "user").c_str(), 1);
    const std::string korvex = std::string(KORVEX_BINARY_DIR) + "/korvex";
    const fs::path empty = writeGame(work / "empty", "    call end\n");
    const fs::path counting = writeGame(work / "counting", loopSource("counting.s"));
    const fs::path calling = writeGame(work / "calling", loopSource("calling.s"));

    Times headless{bestRun({korvex, "--headless", empty.string()}),
                   bestRun({korvex, "--headless", counting.string()}),
                   bestRun({korvex, "--headless", calling.string()})};
    std::ofstream(work / "empty.lua") << "local i = 0\n";
    const std::string loops = KORVEX_BENCH_LOOPS;
    Times lua{bestRun({"lua5.4", (work / "empty.lua").string()}),
              bestRun({"lua5.4", loops + "/counting.lua"}),
              bestRun({"lua5.4", loops + "/calling.lua"})};
    Times window;
    {
        bench::PrivateDisplay display;
        if (display.running()) {
            setenv("DISPLAY", display.name().c_str(), 1);
            // Without a sound card SDL's ALSA driver polls for one every
            // 100 ms and its end waits for the poll, which would round every
            // windowed run up to the next poll.
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            auto windowed = [&](const fs::path& game) {
                return bestRun({korvex, game.string()},
                              [&] { bench::installForWindow(game, false); });
            };
            window.empty = windowed(empty);
            window.counting = windowed(counting);
        }
    }
    std::error_code ec;
    fs::remove_all(work, ec);

    std::printf("whole process, best of %d runs: wall ms (CPU ms)\n", kRuns);
    std::printf("%-26s %16s %16s %16s\n", "", "nothing", "counting", "calling");
    printTimes("korvex --headless", headless);
    printTimes("lua5.4, local variables", lua);
    printTimes("korvex in a window (Xvfb)", window);
    if (!headless.ok()) {
        std::printf("korvex did not run\n");
        return 1;
    }
    std::printf("\n%-30s %-11s %7s %7s %7s %7s %7s %7s\n", "ns per iteration", "against", "korvex",
                "other", "ratio", "CPU", "whole", "target");
    if (lua.ok()) {
        printRatio("(a) counting loop", "Lua locals", headless, headless.counting, lua,
                   lua.counting, 2.0);
        printRatio("(b) loop with a call", "Lua locals", headless, headless.calling, lua,
                   lua.calling, 1.2);
    } else {
        std::printf("(lua5.4 not available)\n");
    }
    if (window.ok()) {
        printRatio("(c) counting loop in a window", "headless", window, window.counting, headless,
                   headless.counting, 1.5);
    } else {
        std::printf("(c) counting loop in a window: Xvfb not available or the run failed\n");
    }
    std::printf(
        "(ratio: of the times per iteration, from the wall times; CPU: the same from the CPU\n"
        " times; whole: of the whole processes' wall times)\n");
    return 0;
}
