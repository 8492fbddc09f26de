#pragma once
// The main window's menu bar as the window draws it: menus of items, each a
// command with its identifier, a separator, or a submenu. The shell builds
// the whole tree from its own table and hands it to the window again
// whenever a check mark, a text or an enabled state changes.
#include <cstdint>
#include <string>
#include <vector>

namespace korvex::platform {

struct MenuEntry {
    // UTF-8. An "&" marks the next character as the mnemonic (Alt+letter in
    // the bar, the letter inside an open menu); "&&" is a plain "&".
    std::string text;
    std::string shortcut;    // shown right-aligned, e.g. "Alt+Enter"; no action of its own
    std::int32_t id = 0;     // the command; 0 for separators and submenus
    bool separator = false;  // a line between items; nothing else counts
    bool checked = false;
    bool enabled = true;           // a disabled (grayed) item is shown but not chosen
    std::vector<MenuEntry> items;  // a submenu when not empty
};

// The menu bar: its menus from left to right.
using MenuBar = std::vector<MenuEntry>;

// The height of the real window's menu bar, in pixels.
constexpr std::int32_t kMenuBarHeight = 22;

// The text without its mnemonic marks ("全画面(&S)" -> "全画面(S)").
std::string menuLabel(const std::string& text);
// The mnemonic character (lower case for ASCII letters), or 0 without one.
char menuMnemonic(const std::string& text);

}  // namespace korvex::platform
