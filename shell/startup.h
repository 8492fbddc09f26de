#pragma once
// Start-up of a game, from the registry to the display, in its fixed order:
// registry, the clean-up of interrupted saves, disc, settings file, text font, DirectX check, safe
// mode or the start-up settings dialog, Scroll Lock, processor, joystick check, main window,
// display. The single-instance lock comes before (main.cpp) and the root task with the main loop
// after (Runtime::run).
#include <filesystem>
#include <optional>
#include <string>

#include "shell/runtime.h"

namespace korvex {

struct StartupOptions {
    std::string discProbe = "save\\b.txt";
    // A disc root named on the command line; without it the mounted
    // optical discs are searched.
    std::optional<std::filesystem::path> discRoot;
    // This process holds the single-instance lock: no other copy writes the
    // installation folder's files, so what killed runs left half-written
    // there (temporary files of interrupted saves) can be removed.
    bool holdsInstanceLock = false;
};

// Runs the start-up on a fresh runtime. Nothing when the game goes on to
// its main loop; the exit status when start-up ends the run here (no disc,
// the dialog's "出直してきます": both 0).
std::optional<ExitStatus> startUp(Runtime& runtime, const StartupOptions& options);

}  // namespace korvex
