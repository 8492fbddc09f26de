// korvex: plays the game in a program folder.
#include <filesystem>
#include <iostream>

#include "platform/end_signals.h"
#include "platform/instance_lock.h"
#include "platform/random_input.h"
#include "shell/command_line.h"
#include "shell/registry.h"
#include "shell/runtime.h"
#include "shell/startup.h"

namespace {

using namespace korvex;

// --register and --unregister: the installer's part, then the end.
int changeRegistration(const CommandLine& line) {
    std::filesystem::path file = platform::userRegistryFile();
    std::unique_ptr<platform::Registry> registry = platform::makeRegistryFile(file);
    // The flag is tested first, so registerFolder is dereferenced only without it; the caller
    // guarantees that one of the two is set.
    bool done = line.unregister ? unregisterGame(*registry)
                                : registerGame(*registry, *line.registerFolder, line.instMode);
    if (!done) {
        std::cerr << "korvex: cannot write " << file.string() << "\n";
        return kExitStartupFailed;
    }
    return kExitNormal;
}

bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload does not throw, so a missing or unreadable path is reported like any
    // other non-folder.
    if (std::filesystem::is_directory(path, ec)) return true;
    std::cerr << "korvex: " << path.string() << " is not a folder\n";
    return false;
}

// Everything but the end: the exit status of the run.
int play(int argc, char** argv) {
    CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // The order of these checks sets the priority: a parse error wins over --help, and --help over
    // --version.
    if (!line.error.empty()) {
        std::cerr << "korvex: " << line.error << "\n" << kUsage;
        return kExitUsage;
    }
    if (line.help) {
        std::cout << kUsage;
        return kExitNormal;
    }
    if (line.version) {
        std::cout << "korvex " KORVEX_VERSION "\n";
        return kExitNormal;
    }
    if (line.registerFolder && !isFolder(*line.registerFolder)) return kExitUsage;
    // Registration ends here, before the game folder is checked and before the instance lock or a
    // platform is made.
    if (line.registerFolder || line.unregister) return changeRegistration(line);
    if (!isFolder(line.gameFolder)) return kExitUsage;

    // Before SDL starts, which leaves handlers it finds alone.
    platform::watchEndSignals();
    // A second copy only asks the first to come to the front.
    platform::InstanceLock lock("KRVX");
    // Only otherCopy stops the run. Any other state goes on, and whether the lock is really held
    // is passed to startUp() below.
    if (lock.state() == platform::InstanceLock::State::otherCopy) return kExitOtherCopy;

    // Optional because the two branches fill it differently, and the real platform can fail where
    // the headless one is used as returned.
    std::optional<platform::Platform> platform;
    if (line.headless) {
        platform = platform::makeHeadlessPlatform(std::cerr);
    } else {
        std::string error;
        platform = platform::makeRealPlatform(error);
        if (!platform) {
            std::cerr << "korvex: cannot open a window (" << error
                      << "); run with --headless to play without one\n";
            return kExitStartupFailed;
        }
    }
    if (line.randomInput) platform::addRandomInput(*platform, *line.randomInput);
    // Uses the same file that changeRegistration() writes, so the game reads what registration
    // stored. It must be set before the platform is moved into the Runtime on the next line; after
    // that, access goes through runtime.platform().
    platform->registry = platform::makeRegistryFile(platform::userRegistryFile());
    Runtime runtime(std::move(*platform), line.gameFolder);
    bool held = lock.state() == platform::InstanceLock::State::held;
    // A value means the run is over before its first turn and is the exit status; an empty result
    // lets play go on.
    if (std::optional<ExitStatus> stop = startUp(runtime, {line.discProbe, line.discRoot, held})) {
        return *stop;
    }
    if (line.showFrameRate) runtime.display().state.showFrameRate = true;
    lock.onRaiseRequest([&runtime] { runtime.platform().window->requestRaise(); });
    RunOptions options;
    options.maxTurns = line.maxTurns;
    options.finalScreenshot = line.finalScreenshot;
    options.dumpFrames = line.dumpFrames;
    options.menuCommands = line.menuCommands;
    options.audioDump = line.audioDump;
    return runtime.run(options);
}

}  // namespace

// A run ended by a signal ends by that signal once everything is closed
// (see docs/command-line.md).
int main(int argc, char** argv) {
    // play() is a function of its own so that its locals, the runtime and the instance lock among
    // them, are destroyed on return. Ending by the signal inside it would skip those destructors.
    int status = play(argc, argv);
    if (int signal = platform::endSignal()) platform::endBySignal(signal);
    return status;
}
