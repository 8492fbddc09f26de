#pragma once
// The environment settings as the settings file, the registry and the
// start-up dialog see them: the fields of the subsystems that own them.
#include "display/display_state.h"
#include "graphics/graphics.h"
#include "media/sound_settings.h"
#include "shell/shell_settings.h"

namespace korvex {

struct EnvironmentSettings {
    DisplayState& display;  // ddMode, ddMemory, ddColorDepth, screen modes, pacing, zoom
    Graphics& graphics;     // translucencyMode, screenDepth, textFont
    SoundSettings& sound;   // midiSwitch, pcmSwitch, dsMode
    ShellSettings& shell;   // instMode, installFolder, joystick, settingsState
};

// Safe mode: no DirectX, system memory, no joystick, no DirectSound, and the
// settings count as read.
inline void applySafeMode(EnvironmentSettings& s) {
    s.display.ddMode = 0;
    s.display.ddMemory = 1;
    s.shell.joystick = 0;
    s.sound.dsMode = -1;
    s.shell.settingsState = 1;
}

// DD_ColorDepth also sets the depth of frames made at the screen's depth.
inline void setColorDepth(EnvironmentSettings& s, std::int32_t depth) {
    s.display.ddColorDepth = depth;
    s.graphics.screenDepth = depth;
}

}  // namespace korvex
