#pragma once
// The settings the shell itself keeps: where the game is installed and how,
// the joystick choice, and what reading the settings file found. The other
// settings live with the subsystem that uses them (DisplayState, Graphics,
// SoundSettings).
#include <cstdint>
#include <filesystem>

namespace korvex {

struct ShellSettings {
    // The installer's mode 0, 1 or 2; -1 when there is no registry key.
    std::int32_t instMode = -1;
    // From the registry's InstPath; the program folder without one.
    std::filesystem::path installFolder;
    // 0 off, -1 on and not yet opened, 1 on and open.
    std::int32_t joystick = 0;
    // 0 no settings file read, 1 read to its end, 2 it said the last run crashed.
    std::int32_t settingsState = 0;
    // The root of the drive the game disc is in (CD audio tracks are found
    // there); empty without a disc.
    std::filesystem::path discRoot;
    // The DirectX check's answer: version and revision (high and low halves
    // each), 0 when there was none.
    std::uint32_t directXVersion = 0;
    std::uint32_t directXRevision = 0;
};

}  // namespace korvex
