#pragma once
// Which menus of the menu bar are open and which item is highlighted, and
// what the keyboard and the mouse do to that, as a window system's menu
// does: Alt and a letter opens a menu, the arrows move between menus and
// items, Enter chooses, Escape closes one level, a letter chooses the item
// it marks; the mouse highlights what it is over and chooses what it
// clicks. The menu loop of the real window draws it; it holds no drawing.
#include <cstdint>
#include <vector>

#include "platform/menu.h"

namespace korvex::platform {

enum class MenuKey { left, right, up, down, enter, escape };

class MenuNavigation {
public:
    // The menus as they are now; the open path stays where it is still valid.
    void setBar(const MenuBar& bar);
    const MenuBar& bar() const { return bar_; }

    // Opens menu `index` of the bar, closing the others; the keyboard
    // highlights its first item, the mouse nothing.
    void open(std::size_t index, bool highlightFirst);
    void close() { levels_.clear(); }
    bool isOpen() const { return !levels_.empty(); }

    // The open menus, the bar's menu first, then each submenu; per level the
    // entries shown and the highlighted one (-1 for none).
    std::size_t depth() const { return levels_.size(); }
    const std::vector<MenuEntry>& entries(std::size_t level) const;
    int highlighted(std::size_t level) const { return levels_[level].highlighted; }
    // The bar's menu that is open (meaningful while isOpen()).
    std::size_t openMenu() const { return menu_; }

    // An input's outcome: a chosen command (0 for none). The menus are
    // closed after a choice, and may be closed without one (Escape).
    std::int32_t key(MenuKey key);
    // A letter: the item of the deepest menu whose mnemonic it is.
    std::int32_t character(char c);
    // The pointer is over entry `item` of level `level` (-1: over none of it).
    void hover(std::size_t level, int item);
    // A click on an entry: its submenu opens, or its command is chosen.
    std::int32_t click(std::size_t level, int item);
    // The index of the bar's menu whose mnemonic is `c`, or -1.
    int menuWithMnemonic(char c) const;

private:
    struct Level {
        std::size_t entry;  // the entry of the level above that opened this one (level 0: unused)
        int highlighted = -1;
    };
    bool selectable(const MenuEntry& e) const { return !e.separator; }
    void moveHighlight(int step);
    void openSubmenu(bool highlightFirst);
    std::int32_t choose(std::size_t level, int item);

    MenuBar bar_;
    std::size_t menu_ = 0;
    std::vector<Level> levels_;
};

}  // namespace korvex::platform
