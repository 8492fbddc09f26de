/*
 * Carries out a menu command by offering its identifier to the frame-rate table, then to the CPU
 * types, and last to a switch over the single commands. The first taker ends the search. Most
 * choices change the runtime's state directly, and the check marks follow when the menu is next
 * refreshed from that state.
 */
#include "shell/menu_commands.h"

#include "display/display_devices.h"
#include "display/screen_modes.h"
#include "script/errors.h"
#include "shell/cpu_types.h"
#include "shell/info_boxes.h"
#include "shell/main_menu.h"
#include "shell/runtime.h"
#include "shell/settings_sheet.h"

namespace korvex {
namespace {

// True means the identifier was a frame-rate item and is dealt with; false lets runMenuCommand try
// the next group.
bool setFrameRate(Runtime& runtime, std::int32_t id) {
    for (const FrameRateItem& rate : kFrameRateItems) {
        if (rate.id != id) continue;
        runtime.display().state.frameRateLimit = rate.limit;
        return true;
    }
    return false;
}

bool setCpuType(Runtime& runtime, std::int32_t id) {
    if (id == kAutoDetectMenuId) {
        runtime.detectProcessor();
        return true;
    }
    // Reported as handled although nothing changes, so the search stops here.
    if (id == kInertCpuMenuId) return true;
    for (std::int32_t type = 0; type < kCpuTypeCount; ++type) {
        // The row number is itself the CPU type. Without the test for 0, a command of 0 would
        // match a row whose menuId is 0.
        if (kCpuTypes[static_cast<std::size_t>(type)].menuId != id || id == 0) continue;
        runtime.cpuType() = type;
        return true;
    }
    return false;
}

void showEnvironment(Runtime& runtime) {
    const DisplayState& display = runtime.display().state;
    EnvironmentFacts facts;
    facts.directXVersion = runtime.settings().directXVersion;
    facts.directXRevision = runtime.settings().directXRevision;
    facts.directDraw = usesDirectDraw(display);
    facts.ddMemory = display.ddMemory;
    facts.screenDepth = runtime.graphics().screenDepth;
    facts.fullScreen = display.screenMode == kModeFullScreen;
    facts.dsMode = runtime.soundSettings().dsMode;
    facts.instMode = runtime.settings().instMode;
    facts.installFolder = runtime.settings().installFolder;
    infoBox(runtime.engine(), environmentBoxCaption(), environmentBoxText(facts));
}

}  // namespace

void presentWholeScreen(Runtime& runtime) {
    // Before a screen exists there is nothing to mark. The dirty area and the redraw request are
    // set first because updateScreen acts on them in the same call.
    Screen* screen = runtime.graphics().screen.get();
    if (!screen) return;
    screen->dirty.setWhole(screen->width(), screen->height());
    runtime.engine().redrawRequest = 1;
    runtime.updateScreen();
}

void runMenuCommand(Runtime& runtime, std::int32_t id) {
    DisplayState& display = runtime.display().state;
    if (setFrameRate(runtime, id) || setCpuType(runtime, id)) return;
    switch (id) {
        case kMenuQuit: runtime.mainWindow().quit(); break;
        case kMenuFullScreen: toggleScreenMode(runtime.display()); break;
        case kMenuShowFrameRate:
            display.showFrameRate = !display.showFrameRate;
            // Presented at once, so the overlay appears or goes without waiting for the script to
            // draw.
            presentWholeScreen(runtime);
            break;
        case kMenuVsync: setVsyncWait(runtime.display(), display.vsyncWait == 0); break;
        case kMenuNoFlip: toggleFlipping(runtime.display()); break;
        case kMenuSettings: showSettingsSheet(runtime); break;
        case kMenuJoystick: {
            std::int32_t& joystick = runtime.settings().joystick;
            // A value of 1 becomes 0; 0 becomes -1, which asks for the joystick to be opened.
            joystick = joystick == 1 ? 0 : -1;  // opened at the next read
            break;
        }
        case kMenuVersion:
            infoBox(runtime.engine(), versionBoxCaption(), versionBoxText(programVersionInfo()));
            break;
        case kMenuCpuInfo:
            // cpu() waits for the clock measurement, so this box may take a moment to appear where
            // the menu itself does not.
            infoBox(runtime.engine(), cpuInfoCaption(), cpuInfoText(runtime.cpu()));
            break;
        case kMenuEnvironment: showEnvironment(runtime); break;
        default: break;  // the blank item (40049) and unknown commands
    }
}

}  // namespace korvex
