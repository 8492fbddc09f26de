#pragma once
// The main window's menu: one table of menus and items with their command
// identifiers, texts and shortcut texts, and the refresh rule that sets the
// check marks, texts and enabled states from the settings each time a menu
// is about to open. Texts are UTF-8 (they go to the window only).
#include <cstdint>

#include "platform/menu.h"

namespace korvex {

// Command identifiers.
enum MenuId : std::int32_t {
    kMenuQuit = 40001,
    kMenuVersion = 40002,
    kMenuFullScreen = 40004,
    kMenuEnvironment = 40021,
    kMenuShowFrameRate = 40022,
    kMenuCpuInfo = 40024,
    kMenuNoFlip = 40025,
    kMenuRate60 = 40027,
    kMenuRate30 = 40028,
    kMenuRate24 = 40029,
    kMenuRate15 = 40030,
    kMenuRate10 = 40031,
    kMenuRate5 = 40032,
    kMenuRateNoLimit = 40034,
    kMenuVsync = 40035,
    kMenuJoystick = 40037,
    kMenuBlank = 40049,
    kMenuSettings = 40056,
};

// The frame-rate items: identifier and frameRateLimit, in menu order.
struct FrameRateItem {
    std::int32_t id;
    std::int32_t limit;
    const char* text;
};
extern const FrameRateItem kFrameRateItems[7];

// What the refresh rule reads.
struct MenuState {
    bool showFrameRate = false;
    bool vsyncWait = false;
    std::int32_t frameRateLimit = 0;
    std::int32_t cpuType = 0;
    std::int32_t joystick = 0;
    bool fullScreen = false;
    bool directDraw = false;  // the accelerated device presents
    std::int32_t flipMode = 2;
};

// The menu as the resource defines it, before any refresh.
platform::MenuBar initialMenu();

// The menu refreshed for `state`: the check marks, 40025's text and enabled
// state, and 40004's text.
platform::MenuBar refreshedMenu(const MenuState& state);

// The entry with this identifier, or null.
const platform::MenuEntry* findMenuEntry(const platform::MenuBar& menu, std::int32_t id);

}  // namespace korvex
