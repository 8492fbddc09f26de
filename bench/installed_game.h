#pragma once
// A game folder installed for a windowed run, as a user's first start would
// leave it: its registry key written (software display device, 32-bit) and a
// settings file that starts it in a window, so that no settings sheet
// opens. The registry lives where XDG_CONFIG_HOME points; the benchmarks
// point it into their own work folder.
#include <filesystem>
#include <fstream>

#include "platform/registry.h"
#include "shell/registry.h"
#include "shell/settings_file.h"

namespace korvex::bench {

// Written anew before every run: a killed run leaves its running marker behind.
inline void installForWindow(const std::filesystem::path& root, bool accelerated) {
    auto registry = platform::makeRegistryFile(platform::userRegistryFile());
    registerGame(*registry, root, 3);
    registry->writeValues(kRegistryKey,
                          {{"DD_Mode", accelerated ? "1" : "0"}, {"DD_ColorDepth", "32"}});
    DisplayState display;
    Graphics graphics;
    SoundSettings sound;
    ShellSettings shell;
    display.screenMode = kModeWindow;
    EnvironmentSettings settings{display, graphics, sound, shell};
    std::filesystem::create_directories(root / "save");
    std::ofstream(root / "save" / "Halvoran.cfg", std::ios::binary)
        << formatSettingsFile(settings);
}

}  // namespace korvex::bench
