// The CPU time the demo costs in a real window, as a share of one core:
// waiting with nothing moving (its scene built, the script asleep), and
// playing (its sprites moving), at the 60 fps limit of the menu, on both
// display devices, under a private Xvfb server. Each figure is the best of
// three runs of five seconds after three seconds of warm-up.
// Targets on the software device: at most 5 % waiting, 25 % moving.
// Without Xvfb it says so and measures nothing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/installed_game.h"
#include "bench/private_display.h"
#include "tools/assembly/assembler.h"

namespace {

using namespace korvex;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The demo's scene, built and then left alone.
constexpr const char* kStill = R"(
    call title "Korvex demo"
    call screen 640 480 32 16
    push $0
    call bmpload -1 0 0 "back" 0 0 0
    assign
    push $1
    call bmpload -1 0 0 "ball" 0 0 0
    assign
    push $10
    call spget
    assign
    push $11
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spsource $11 $1 0 0 0 0
    call spput $10 0 0 0 0 0 0 0.0
    call spput $11 0 288 300 0 0 20 0.0
again:
    call wait 1000
    call goto @again
)";

struct Game {
    fs::path root;
};

// A copy of the built demo; `still` replaces its script by the still scene.
Game makeGame(const fs::path& where, bool still) {
    Game game{where};
    fs::copy(fs::path(KORVEX_BINARY_DIR) / "demo", where, fs::copy_options::recursive);
    fs::create_directories(where / "save");
    if (still) {
        assembly::Assembly code = assembly::assemble(kStill);
        std::ofstream(where / "obj" / "autoexec.o", std::ios::binary)
            .write(reinterpret_cast<const char*>(code.bytes.data()),
                   static_cast<std::streamsize>(code.bytes.size()));
    }
    return game;
}

// The share of one core (percent) the runtime used over `span`.
double measure(const std::string& display, const Game& game, std::chrono::seconds span) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        std::string program = std::string(KORVEX_BINARY_DIR) + "/korvex";
        std::string root = game.root.string();
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(program.c_str(), program.c_str(), "--menu", "40027", root.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(3s);
    double before = bench::cpuSeconds(pid);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    double used = bench::cpuSeconds(pid) - before;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return 100.0 * used / wall;
}

}  // namespace

int main() {
    bench::PrivateDisplay display;
    if (!display.running()) {
        std::printf("bench_window_cpu: Xvfb is not installed; nothing measured\n");
        return 0;
    }
    fs::path work = fs::temp_directory_path() / ("korvex-window-bench-" + std::to_string(getpid()));
    fs::create_directories(work / "user");
    // The registry and the lock stay inside the work folder.
    setenv("XDG_CONFIG_HOME", (work / "user").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (work / "user").c_str(), 1);
    struct Row {
        const char* scene;
        bool still;
        const char* device;
        bool accelerated;
        double target;  // 0: none
    };
    std::printf("%-8s %-12s %s\n", "scene", "device", "CPU, share of one core (best of 3)");
    for (Row row :
         {Row{"waiting", true, "software", false, 5}, Row{"moving", false, "software", false, 25},
          Row{"waiting", true, "accelerated", true, 0},
          Row{"moving", false, "accelerated", true, 0}}) {
        Game game = makeGame(work / (std::string(row.scene) + "-" + row.device), row.still);
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            bench::installForWindow(game.root, row.accelerated);
            best = std::min(best, measure(display.name(), game, 5s));
        }
        std::printf("%-8s %-12s %5.1f %%", row.scene, row.device, best);
        if (row.target > 0) std::printf("   (target at most %.0f %%)", row.target);
        std::printf("\n");
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
