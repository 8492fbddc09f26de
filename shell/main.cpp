// korvex: plays the game in a program folder.
#include <filesystem>
#include <iostream>

#include "shell/command_line.h"
#include "shell/runtime.h"

int main(int argc, char** argv) {
    using namespace korvex;
    CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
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
    std::error_code ec;
    if (!std::filesystem::is_directory(line.gameFolder, ec)) {
        std::cerr << "korvex: " << line.gameFolder.string() << " is not a folder\n";
        return kExitUsage;
    }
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
    Runtime runtime(std::move(*platform), line.gameFolder);
    RunOptions options;
    options.maxTurns = line.maxTurns;
    options.finalScreenshot = line.finalScreenshot;
    options.dumpFrames = line.dumpFrames;
    options.menuCommands = line.menuCommands;
    options.audioDump = line.audioDump;
    runtime.display().state.showFrameRate = line.showFrameRate;
    return runtime.run(options);
}
