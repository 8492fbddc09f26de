/*
 * Keeps the open menus as a stack, `levels_`, in which each submenu remembers the entry that
 * opened it; an empty stack means that all is closed. entries() follows that path from
 * `bar_[menu_]` to the items of a level, and the input functions work on what it returns. Enter, a
 * letter and a click on a plain item all end in choose(). The private steps and entries() do not
 * check for an open level, so the input functions do that first.
 */
#include "platform/menu_navigation.h"

namespace korvex::platform {

void MenuNavigation::setBar(const MenuBar& bar) {
    // References that entries() returned earlier point into the old `bar_` and must not be used
    // after this.
    bar_ = bar;
    if (menu_ >= bar_.size()) {
        levels_.clear();
        return;
    }
    // Cut the open path where it no longer leads anywhere.
    for (std::size_t level = 0; level < levels_.size(); ++level) {
        // Going from the top down matters: the link to this level was checked one round earlier,
        // so entries() can follow it.
        const std::vector<MenuEntry>& shown = entries(level);
        Level& l = levels_[level];
        if (l.highlighted >= static_cast<int>(shown.size())) l.highlighted = -1;
        // The next level survives only if the entry that opened it still exists and still has
        // items. If entry 4 opened it and this menu now has 3 entries, everything deeper is
        // closed.
        bool next = level + 1 < levels_.size();
        if (next && (levels_[level + 1].entry >= shown.size() ||
                     shown[levels_[level + 1].entry].items.empty())) {
            levels_.resize(level + 1);
            break;
        }
    }
}

const std::vector<MenuEntry>& MenuNavigation::entries(std::size_t level) const {
    // With `menu_` 2 and `levels_[1].entry` 3, level 1 shows `bar_[2].items[3].items`. Nothing is
    // range-checked, so `level` must be below depth().
    const std::vector<MenuEntry>* shown = &bar_[menu_].items;
    for (std::size_t l = 1; l <= level; ++l)
        shown = &(*shown)[levels_[l].entry].items;
    return *shown;
}

void MenuNavigation::open(std::size_t index, bool highlightFirst) {
    levels_.clear();
    if (index >= bar_.size()) return;
    menu_ = index;
    levels_.push_back({0, -1});
    if (highlightFirst) moveHighlight(1);
}

void MenuNavigation::moveHighlight(int step) {
    const std::vector<MenuEntry>& shown = entries(levels_.size() - 1);
    int count = static_cast<int>(shown.size());
    int& h = levels_.back().highlighted;
    // At most one round is made: a menu of separators alone leaves the highlight as it was, and an
    // empty one never reaches the modulo by zero.
    for (int tries = 0, at = h; tries < count; ++tries) {
        // Wraps at both ends: of 5 items, up from 0 gives (0 - 1 + 5) % 5 = 4. With nothing
        // highlighted (-1), going up starts from `count`, giving 4 as well; starting from -1 would
        // give 3 and miss the last item.
        at = ((at < 0 && step < 0 ? count : at) + step + count) % count;
        if (selectable(shown[static_cast<std::size_t>(at)])) {
            h = at;
            return;
        }
    }
}

void MenuNavigation::openSubmenu(bool highlightFirst) {
    // An item with a submenu must be highlighted in the deepest menu, as its index becomes the new
    // level's `entry`.
    int h = levels_.back().highlighted;
    levels_.push_back({static_cast<std::size_t>(h), -1});
    if (highlightFirst) moveHighlight(1);
}

std::int32_t MenuNavigation::choose(std::size_t level, int item) {
    const MenuEntry& e = entries(level)[static_cast<std::size_t>(item)];
    if (!e.items.empty()) {
        // Deeper levels go first, because openSubmenu() works on the deepest one.
        levels_.resize(level + 1);
        levels_.back().highlighted = item;
        openSubmenu(true);
        return 0;
    }
    if (e.separator || !e.enabled) return 0;
    // `e` lies in `bar_`, not in `levels_`, so it can still be read after the menus are closed.
    levels_.clear();
    return e.id;
}

std::int32_t MenuNavigation::key(MenuKey key) {
    if (levels_.empty()) return 0;
    std::size_t deepest = levels_.size() - 1;
    int h = levels_.back().highlighted;
    const std::vector<MenuEntry>& shown = entries(deepest);
    bool onSubmenu = h >= 0 && !shown[static_cast<std::size_t>(h)].items.empty();
    // Not zero here: an open level implies that `menu_` is a valid index, so the modulos below are
    // sound.
    std::size_t count = bar_.size();
    switch (key) {
        case MenuKey::up: moveHighlight(-1); break;
        case MenuKey::down: moveHighlight(1); break;
        case MenuKey::left:
            if (deepest > 0) {
                // The parent's highlight was never cleared, so it is still on the item that led
                // here.
                levels_.pop_back();
            } else {
                open((menu_ + count - 1) % count, true);
            }
            break;
        case MenuKey::right:
            if (onSubmenu) {
                openSubmenu(true);
            } else {
                // Also taken from inside a submenu, when the highlighted item opens nothing
                // further.
                open((menu_ + 1) % count, true);
            }
            break;
        case MenuKey::enter:
            if (h >= 0) return choose(deepest, h);
            break;
        case MenuKey::escape: levels_.pop_back(); break;
    }
    return 0;
}

std::int32_t MenuNavigation::character(char c) {
    // menuMnemonic() answers 0 for a text without a mark, so a `c` of 0 would match such items.
    if (levels_.empty() || c == 0) return 0;
    std::size_t deepest = levels_.size() - 1;
    const std::vector<MenuEntry>& shown = entries(deepest);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!shown[i].separator && menuMnemonic(shown[i].text) == c) {
            // The first match decides, even when it is disabled: choose() then returns 0 and later
            // items with the same letter are not tried.
            return choose(deepest, static_cast<int>(i));
        }
    }
    return 0;
}

void MenuNavigation::hover(std::size_t level, int item) {
    if (level >= levels_.size()) return;
    const std::vector<MenuEntry>& shown = entries(level);
    if (item < 0 || item >= static_cast<int>(shown.size())) {
        // Off the deepest menu: nothing highlighted there; the path to an
        // open submenu stays.
        if (level + 1 == levels_.size()) levels_.back().highlighted = -1;
        return;
    }
    const MenuEntry& e = shown[static_cast<std::size_t>(item)];
    bool alreadyOpen =
        level + 1 < levels_.size() && levels_[level + 1].entry == static_cast<std::size_t>(item);
    if (alreadyOpen) {
        // Back on the item whose submenu is open: that submenu stays, and only those below it
        // close.
        levels_.resize(level + 2);
        levels_[level].highlighted = item;
        return;
    }
    levels_.resize(level + 1);
    levels_[level].highlighted = selectable(e) ? item : -1;
    if (!e.items.empty()) openSubmenu(false);
}

std::int32_t MenuNavigation::click(std::size_t level, int item) {
    // The level is tested before entries(level) is called, which would otherwise read past
    // `levels_`.
    if (level >= levels_.size() || item < 0 || item >= static_cast<int>(entries(level).size())) {
        return 0;
    }
    const MenuEntry& e = entries(level)[static_cast<std::size_t>(item)];
    if (!e.items.empty()) return 0;  // hovering opened it already
    return choose(level, item);
}

int MenuNavigation::menuWithMnemonic(char c) const {
    for (std::size_t i = 0; i < bar_.size(); ++i) {
        if (c != 0 && menuMnemonic(bar_[i].text) == c) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace korvex::platform
