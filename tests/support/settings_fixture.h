#pragma once
// The environment settings of a fresh run, owned by the test: the fields of
// every subsystem that the settings file, the registry and the start-up
// dialog read and write.
#include "shell/environment_settings.h"

namespace korvex::testing {

struct OwnedSettings {
    DisplayState display;
    Graphics graphics;
    SoundSettings sound;
    ShellSettings shell;
    EnvironmentSettings view{display, graphics, sound, shell};
};

}  // namespace korvex::testing
