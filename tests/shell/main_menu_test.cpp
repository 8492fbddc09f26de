// The menu table and its refresh rule.
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "shell/cpu_types.h"

namespace korvex {
namespace {

using platform::MenuBar;
using platform::MenuEntry;

// Every command item, depth first.
void commands(const std::vector<MenuEntry>& entries, std::vector<const MenuEntry*>& out) {
    // Recurses into an entry that has items and leaves the entry itself out, so a submenu's title
    // never counts as a command. An entry without items is listed unless it is a separator.
    for (const MenuEntry& e : entries) {
        if (!e.items.empty()) {
            commands(e.items, out);
        } else if (!e.separator) {
            out.push_back(&e);
        }
    }
}

// The ids come in menu order, so comparing with a list also tests the order of the items, not just
// which ones are checked.
std::vector<std::int32_t> checkedIds(const MenuBar& menu) {
    std::vector<const MenuEntry*> all;
    commands(menu, all);
    std::vector<std::int32_t> ids;
    for (const MenuEntry* e : all) {
        if (e->checked) ids.push_back(e->id);
    }
    return ids;
}

TEST(MainMenu, HasEveryMenuInOrderAndEveryCommandOnce) {
    MenuBar menu = initialMenu();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[0].text, "ファイル(&F)");
    EXPECT_EQ(menu[1].text, "表示(&V)");
    EXPECT_EQ(menu[2].text, "設定(&D)");
    EXPECT_EQ(menu[3].text, "ヘルプ(&H)");
    std::vector<const MenuEntry*> all;
    commands(menu, all);
    std::vector<std::int32_t> ids;
    for (const MenuEntry* e : all)
        ids.push_back(e->id);
    // In traversal order, with submenus expanded where they stand. The processor types are added
    // from their table because some of them have no item.
    std::vector<std::int32_t> expected = {40001, 40004, 40034, 40027, 40028, 40029, 40030, 40031,
                                          40032, 40022, 40035, 40025, 40056, 40037, 40049};
    for (const CpuType& t : kCpuTypes) {
        if (t.menuItem) expected.push_back(t.menuId);
    }
    expected.insert(expected.end(), {40055, 40002, 40024, 40021});
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(findMenuEntry(menu, kMenuQuit)->shortcut, "Alt+F4");
    EXPECT_EQ(findMenuEntry(menu, kMenuFullScreen)->shortcut, "Alt+Enter");
    EXPECT_EQ(findMenuEntry(menu, kMenuNoFlip)->text, "フリップしない(&L)");
    // An item with an empty label is still a command: it is found by its id, and it is neither a
    // separator nor a submenu.
    EXPECT_EQ(findMenuEntry(menu, kMenuBlank)->text, "");
    EXPECT_EQ(findMenuEntry(menu, 12345), nullptr);
}

TEST(MainMenu, RefreshSetsTheCheckMarksFromTheSettings) {
    MenuState state;
    state.frameRateLimit = 0;
    state.cpuType = 5;  // "Pentium", 40012
    // 40034 is the check for a limit of 0. 40025 stays in all three lists below although no
    // setting changed here concerns it.
    EXPECT_EQ(checkedIds(refreshedMenu(state)), (std::vector<std::int32_t>{40034, 40025, 40012}));
    state.frameRateLimit = 24;
    state.showFrameRate = true;
    state.vsyncWait = true;
    state.joystick = 1;
    state.cpuType = 9;  // no item
    EXPECT_EQ(checkedIds(refreshedMenu(state)),
              (std::vector<std::int32_t>{40029, 40022, 40035, 40025, 40037}));
    state.joystick = -1;        // on but not open: no check
    // The check of the rate items needs an exact match: 24 checked 40029, while 17 checks neither
    // that item nor 40034.
    state.frameRateLimit = 17;  // no item
    state.cpuType = 10;         // "AMD-K5" is never checked
    EXPECT_EQ(checkedIds(refreshedMenu(state)), (std::vector<std::int32_t>{40022, 40035, 40025}));
}

TEST(MainMenu, NoFlipIsAChoiceOnlyWithTheAcceleratedDeviceInFullScreen) {
    // The item is enabled only when both flags are set. With either one missing it is greyed and
    // shown checked whatever the mode: flip mode 0 is checked in the first three rows and
    // unchecked in the fourth.
    struct Case {
        bool directDraw, fullScreen;
        std::int32_t flipMode;
        bool enabled, checked;
    } cases[] = {
        {false, false, 0, false, true}, {true, false, 0, false, true},
        {false, true, 0, false, true},  {true, true, 0, true, false},
        {true, true, 2, true, true},    {true, true, 1, true, false},
    };
    for (const Case& c : cases) {
        MenuState state;
        state.directDraw = c.directDraw;
        state.fullScreen = c.fullScreen;
        state.flipMode = c.flipMode;
        MenuBar menu = refreshedMenu(state);
        const MenuEntry* noFlip = findMenuEntry(menu, kMenuNoFlip);
        // The refresh also replaces the text: the initial menu has the mnemonic L here, the
        // refreshed one F.
        EXPECT_EQ(noFlip->text, "フリップしない(&F)");
        // A failing row prints its inputs run together, 112 for both flags set and flip mode 2.
        EXPECT_EQ(noFlip->enabled, c.enabled) << c.directDraw << c.fullScreen << c.flipMode;
        EXPECT_EQ(noFlip->checked, c.checked) << c.directDraw << c.fullScreen << c.flipMode;
        const MenuEntry* mode = findMenuEntry(menu, kMenuFullScreen);
        // The label names the mode the command leads to, not the present one.
        EXPECT_EQ(mode->text, c.fullScreen ? "ウィンドウ(&S)" : "全画面(&S)");
        EXPECT_EQ(mode->shortcut, "Alt+Enter");
    }
}

// A single & marks the next letter and is dropped from the label, a doubled one stands for a
// literal &, and one at the very end is kept. The mnemonic is given in lower case, or 0 if there
// is none.
TEST(MenuText, LabelsAndMnemonics) {
    EXPECT_EQ(platform::menuLabel("全画面(&S)"), "全画面(S)");
    EXPECT_EQ(platform::menuMnemonic("全画面(&S)"), 's');
    EXPECT_EQ(platform::menuLabel("A && B"), "A & B");
    EXPECT_EQ(platform::menuMnemonic("A && &B"), 'b');
    EXPECT_EQ(platform::menuMnemonic("no limit"), 0);
    EXPECT_EQ(platform::menuLabel("end&"), "end&");
}

}  // namespace
}  // namespace korvex
