// The settings file reader on arbitrary files, with and without a registry
// key: it must never read outside the file, keep the font within its 255
// bytes, and what it read must write and read back to the same settings.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/settings_file.h"

namespace {

struct Settings {
    korvex::DisplayState display;
    korvex::Graphics graphics;
    korvex::SoundSettings sound;
    korvex::ShellSettings shell;
    korvex::EnvironmentSettings view{display, graphics, sound, shell};
};

bool sameValues(const Settings& a, const Settings& b) {
    return a.display.ddMode == b.display.ddMode && a.display.ddMemory == b.display.ddMemory &&
           a.display.ddColorDepth == b.display.ddColorDepth && a.display.zoom == b.display.zoom &&
           a.display.frameRateLimit == b.display.frameRateLimit &&
           a.display.showFrameRate == b.display.showFrameRate &&
           a.display.vsyncWait == b.display.vsyncWait && a.display.flipMode == b.display.flipMode &&
           a.graphics.translucencyMode == b.graphics.translucencyMode &&
           a.graphics.textFont == b.graphics.textFont && a.sound.midiSwitch == b.sound.midiSwitch &&
           a.sound.pcmSwitch == b.sound.pcmSwitch && a.sound.dsMode == b.sound.dsMode &&
           a.shell.joystick == b.shell.joystick;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Settings read;
    read.shell.instMode = data[0] & 1 ? -1 : 2;
    korvex::parseSettingsFile(bytes, read.view);
    if (read.graphics.textFont.size() > 255) std::abort();
    if (read.shell.settingsState != 1) return 0;
    // A fully read file of one-digit values writes back what it read (the
    // window-mode line is written from the screen mode in use).
    read.display.screenMode = read.display.startScreenMode;
    bool digits = read.display.ddMode >= 0 && read.display.ddMode <= 9 &&
                  read.display.screenMode >= 0 && read.display.screenMode <= 9 &&
                  read.graphics.textFont.find('\n') == std::string::npos &&
                  read.graphics.textFont.find('\r') == std::string::npos;
    if (!digits) return 0;
    Settings again;
    again.shell.instMode = read.shell.instMode;
    korvex::parseSettingsFile(korvex::formatSettingsFile(read.view), again.view);
    if (again.shell.settingsState != 1 || !sameValues(read, again)) std::abort();
    return 0;
}
