/*
 * Builds the main menu as a tree of entries and sets it to match the current state. initialMenu()
 * gives the fixed layout, and refreshedMenu() starts from a new copy of it and looks entries up by
 * identifier to set check marks, labels and availability. Both the rate submenu and its check
 * marks come from kFrameRateItems, so the two stay in step.
 */
#include "shell/main_menu.h"

#include "shell/cpu_types.h"

namespace korvex {
namespace {

using platform::MenuBar;
using platform::MenuEntry;

MenuEntry item(const char* text, std::int32_t id, const char* shortcut = "") {
    MenuEntry e;
    e.text = text;
    e.id = id;
    e.shortcut = shortcut;
    return e;
}

MenuEntry separator() {
    MenuEntry e;
    e.separator = true;
    return e;
}

MenuEntry submenu(const char* text, std::vector<MenuEntry> items) {
    MenuEntry e;
    e.text = text;
    e.items = std::move(items);
    return e;
}

// The CPU types that have an item, in type order, then automatic detection.
MenuEntry cpuModeMenu() {
    std::vector<MenuEntry> items;
    for (const CpuType& type : kCpuTypes) {
        // Types without a menu item are left out, so the submenu can be shorter than kCpuTypes.
        if (type.menuItem) items.push_back(item(type.menuItem, type.menuId));
    }
    items.push_back(separator());
    items.push_back(item(kAutoDetectMenuItem, kAutoDetectMenuId));
    return submenu("ＣＰＵモード(&C)", std::move(items));
}

// The command item with this identifier, in a menu or its submenus.
template <typename Entries>
auto findEntry(Entries& entries, std::int32_t id) -> decltype(&entries[0]) {
    for (auto& e : entries) {
        // Separators and submenu heads are passed over, so their identifiers cannot match a
        // command. The search goes depth first and returns the first match, as a pointer into the
        // caller's entries that lasts only while those vectors stay unchanged.
        if (!e.separator && e.id == id && e.items.empty()) return &e;
        if (auto inner = findEntry(e.items, id)) return inner;
    }
    return nullptr;
}

void check(MenuBar& menu, std::int32_t id, bool on) {
    // An identifier that is not in the menu is ignored.
    if (MenuEntry* e = findEntry(menu, id)) e->checked = on;
}

}  // namespace

// The second value is compared with the frame rate limit in refreshedMenu(); 0 stands for no
// limit.
const FrameRateItem kFrameRateItems[7] = {
    {kMenuRateNoLimit, 0, "no limit"}, {kMenuRate60, 60, "60fps"}, {kMenuRate30, 30, "30fps"},
    {kMenuRate24, 24, "24fps"},        {kMenuRate15, 15, "15fps"}, {kMenuRate10, 10, "10fps"},
    {kMenuRate5, 5, "5fps"},
};

MenuBar initialMenu() {
    std::vector<MenuEntry> rates;
    for (const FrameRateItem& rate : kFrameRateItems)
        rates.push_back(item(rate.text, rate.id));
    return {
        submenu("ファイル(&F)", {item("ゲームの終了(&X)", kMenuQuit, "Alt+F4")}),
        submenu("表示(&V)",
                {item("全画面(&S)", kMenuFullScreen, "Alt+Enter"), separator(),
                 submenu("拡張設定(&E)", {submenu("フレームレート制限(&F)", std::move(rates)),
                                          item("フレームレート計測(&D)", kMenuShowFrameRate),
                                          item("VSYNCに同期する(&V)", kMenuVsync),
                                          item("フリップしない(&L)", kMenuNoFlip)})}),
        submenu("設定(&D)", {item("全体設定(&A)", kMenuSettings), separator(),
                             item("ジョイスティックを使う(&J)", kMenuJoystick),
                             item("", kMenuBlank), cpuModeMenu()}),
        submenu("ヘルプ(&H)", {item("バージョン情報(&A)", kMenuVersion), separator(),
                               item("ＣＰＵ動作モード(&C)", kMenuCpuInfo),
                               item("動作情報(&E)", kMenuEnvironment)}),
    };
}

MenuBar refreshedMenu(const MenuState& state) {
    // Starting afresh means no mark from an earlier state has to be cleared.
    MenuBar menu = initialMenu();
    check(menu, kMenuShowFrameRate, state.showFrameRate);
    check(menu, kMenuVsync, state.vsyncWait);
    for (const FrameRateItem& rate : kFrameRateItems)
        check(menu, rate.id, rate.limit == state.frameRateLimit);
    for (std::int32_t type = 0; type < kCpuTypeCount; ++type) {
        const CpuType& t = kCpuTypes[static_cast<std::size_t>(type)];
        if (t.menuItem && t.menuId != kInertCpuMenuId) check(menu, t.menuId, type == state.cpuType);
    }
    // A setting of -1, asked for but not yet opened, shows no mark.
    check(menu, kMenuJoystick, state.joystick == 1);

    // Flipping is a choice only with the accelerated device in full screen.
    MenuEntry* noFlip = findEntry(menu, kMenuNoFlip);
    // Used without a null test, like the full-screen entry below: initialMenu() must keep both
    // commands.
    noFlip->text = "フリップしない(&F)";
    bool choice = state.directDraw && state.fullScreen;
    noFlip->enabled = choice;
    // Without a choice the entry is greyed but checked. With one, bit 1 of flipMode decides: 3
    // checks it, 1 does not.
    noFlip->checked = !choice || (state.flipMode & 2) != 0;

    // The label names the mode the command switches to, not the present one.
    findEntry(menu, kMenuFullScreen)->text = state.fullScreen ? "ウィンドウ(&S)" : "全画面(&S)";
    return menu;
}

// The result points into the given menu and must not outlive it; it is null when no command has
// the identifier.
const MenuEntry* findMenuEntry(const MenuBar& menu, std::int32_t id) { return findEntry(menu, id); }

}  // namespace korvex
