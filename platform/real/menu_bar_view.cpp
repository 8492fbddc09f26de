/*
 * Draws the menu bar with its open menus and runs the nested event loop that lasts as long as a
 * menu is open. navigation_ holds which menus are open and which row is highlighted; draw() reads
 * it and records the boxes it drew in barItems_ and seen_. Mouse events are matched against those
 * recorded boxes, so hit tests answer for the picture last drawn. A choice is kept in chosen_
 * during the loop and reaches the receiver only after the menus are closed.
 */
#include "platform/real/menu_bar_view.h"
#include "platform/end_signals.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/menu_placement.h"
#include "platform/real/imgui_layer.h"
#include "platform/real/sdl_video.h"

namespace korvex::platform {
namespace {

// Counted on both sides: a name 40 pixels wide gets a box of 56.
constexpr float kBarPaddingX = 8.0f;  // around each menu's name in the bar
constexpr float kItemHeight = 20.0f;  // a menu item's row
constexpr float kSeparatorHeight = 8.0f;
constexpr float kCheckColumn = 20.0f;  // the check mark's column
constexpr float kGap = 24.0f;          // between an item's text and its shortcut
constexpr float kArrowColumn = 16.0f;  // a submenu's arrow
// Neither this mark nor the arrow is ASCII, so draw() has to ask the layer for their glyphs.
constexpr const char* kCheckMark = "✓";
constexpr const char* kSubmenuArrow = "▶";

// The colours of a desktop menu of the time.
const ImU32 kMenuFace = IM_COL32(212, 208, 200, 255);
const ImU32 kHighlight = IM_COL32(10, 36, 106, 255);
const ImU32 kText = IM_COL32(0, 0, 0, 255);
const ImU32 kHighlightText = IM_COL32(255, 255, 255, 255);
const ImU32 kGrayText = IM_COL32(128, 128, 128, 255);
const ImU32 kShadow = IM_COL32(128, 128, 128, 255);
const ImU32 kLight = IM_COL32(255, 255, 255, 255);

// Keys without a MenuKey give nullopt, and loopEvent() then tries them as Alt, F10 or a typed
// character.
std::optional<MenuKey> menuKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return MenuKey::left;
        case SDLK_RIGHT: return MenuKey::right;
        case SDLK_UP: return MenuKey::up;
        case SDLK_DOWN: return MenuKey::down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return MenuKey::enter;
        case SDLK_ESCAPE: return MenuKey::escape;
        default: return std::nullopt;
    }
}

// The letter or digit a key types, lower case; 0 for other keys.
char keyCharacter(SDL_Keycode key) {
    // SDL's key codes for letters and digits are their ASCII values, so the cast is the whole
    // conversion.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<char>(key);
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<char>(key);
    return 0;
}

// Goes down into every submenu, including closed ones, so opening one later does not make the font
// atlas be rebuilt.
void addGlyphs(ImGuiLayer& layer, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
        layer.addGlyphs(e.text);
        layer.addGlyphs(e.shortcut);
        addGlyphs(layer, e.items);
    }
}

}  // namespace

void MenuBarView::draw(ImGuiLayer& layer) {
    // Once per menu and layer: looking the glyphs up costs more than a frame.
    if (glyphsFor_ != &layer) {
        // This has to come before beginFrame(), which rebuilds the font when glyphs were added.
        // Another menu on the same layer is looked through only if glyphsFor_ has been reset.
        addGlyphs(layer, navigation_.bar());
        layer.addGlyphs(kCheckMark);
        layer.addGlyphs(kSubmenuArrow);
        glyphsFor_ = &layer;
    }
    layer.beginFrame();
    ImGuiIO& io = ImGui::GetIO();
    float barHeight = static_cast<float>(video_.menuBarHeight());
    float width = io.DisplaySize.x, windowHeight = io.DisplaySize.y;
    int windowWidth = 0, windowRows = 0;
    SDL_GetWindowSize(video_.window(), &windowWidth, &windowRows);
    // The layer may enlarge DisplaySize to its minimum layout size, so the window's real size is
    // preferred for placing menus; DisplaySize stays as the fallback when SDL gives 0.
    if (windowWidth > 0) width = static_cast<float>(windowWidth);
    if (windowRows > 0) windowHeight = static_cast<float>(windowRows);

    // Everything is drawn in order into the frame's foreground: the bar with
    // each menu's name (the open one highlighted), then the open menus.
    ImDrawList* bar = ImGui::GetForegroundDrawList();
    ImDrawList* draw = bar;
    bar->AddRectFilled(ImVec2(0, 0), ImVec2(width, barHeight), kMenuFace);
    bar->AddLine(ImVec2(0, barHeight - 1), ImVec2(width, barHeight - 1), kShadow);
    barItems_.clear();
    float x = 2;
    const MenuBar& menus = navigation_.bar();
    for (std::size_t i = 0; i < menus.size(); ++i) {
        std::string label = menuLabel(menus[i].text);
        ImVec2 size = ImGui::CalcTextSize(label.c_str());
        // Boxes follow each other without a gap: a first name 40 pixels wide takes x = 2 to 58 and
        // the next starts at 58. One box is stored per menu, in order, so a box's index is the
        // menu's index.
        Box box{x, 1, x + size.x + 2 * kBarPaddingX, barHeight - 2};
        bool open = navigation_.isOpen() && navigation_.openMenu() == i;
        if (open) bar->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), kHighlight);
        bar->AddText(ImVec2(box.x0 + kBarPaddingX, (barHeight - size.y) / 2),
                     open ? kHighlightText : kText, label.c_str());
        barItems_.push_back(box);
        x = box.x1;
    }

    // The open menus, each beside the item that opened it.
    seen_.resize(navigation_.depth());
    for (std::size_t level = 0; level < navigation_.depth(); ++level) {
        const std::vector<MenuEntry>& entries = navigation_.entries(level);
        // The starting 4 is two pixels of margin above and two below the rows. Three items and a
        // separator give 4 + 60 + 8 = 72.
        float labelWidth = 0, shortcutWidth = 0, height = 4;
        for (const MenuEntry& e : entries) {
            labelWidth = std::max(labelWidth, ImGui::CalcTextSize(menuLabel(e.text).c_str()).x);
            shortcutWidth = std::max(shortcutWidth, ImGui::CalcTextSize(e.shortcut.c_str()).x);
            height += e.separator ? kSeparatorHeight : kItemHeight;
        }
        // With a label of 100 and a shortcut of 40 this is 20 + 100 + 24 + 40 + 16 + 4 = 204; the
        // last 4 is the margin of two pixels on each side of the rows.
        float menuWidth = kCheckColumn + labelWidth + kGap + shortcutWidth + kArrowColumn + 4;
        ImVec2 at(barItems_.empty() ? 0 : barItems_[navigation_.openMenu()].x0, barHeight);
        // Pushes the menu left when it would pass the window's right edge: at x = 500 in a window
        // 640 wide, a menu of 204 moves to 436. The limit of 0 is applied last, so a menu wider
        // than the window starts at the left edge.
        at.x = std::max(0.0f, std::min(at.x, width - menuWidth));
        if (level > 0) {
            // A submenu hangs on the highlighted row of the level above, so that highlight must be
            // a real row index here. The boxes of that level were filled in the previous pass,
            // which is why levels are drawn from the outermost inwards.
            std::size_t parent = static_cast<std::size_t>(navigation_.highlighted(level - 1));
            const Box& outer = seen_[level - 1].box;
            MenuBox placed = placeSubmenu({outer.x0, outer.y0, outer.x1, outer.y1},
                                          seen_[level - 1].items[parent].y0, menuWidth, height,
                                          width, windowHeight, barHeight);
            at = ImVec2(placed.x0, placed.y0);
        }
        LevelSeen& seen = seen_[level];
        seen.box = {at.x, at.y, at.x + menuWidth, at.y + height};
        seen.items.clear();
        draw->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + menuWidth, at.y + height), kMenuFace);
        draw->AddRect(ImVec2(at.x, at.y), ImVec2(at.x + menuWidth, at.y + height), kShadow);
        draw->AddLine(ImVec2(at.x, at.y), ImVec2(at.x + menuWidth - 1, at.y), kLight);
        float y = at.y + 2;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const MenuEntry& e = entries[i];
            float rowHeight = e.separator ? kSeparatorHeight : kItemHeight;
            Box row{at.x + 2, y, at.x + menuWidth - 2, y + rowHeight};
            // Separators get a box too, so that an index into items is also an index into entries;
            // hover() and click() depend on that.
            seen.items.push_back(row);
            if (e.separator) {
                float middle = y + rowHeight / 2;
                draw->AddLine(ImVec2(row.x0 + 1, middle), ImVec2(row.x1 - 1, middle), kShadow);
                draw->AddLine(ImVec2(row.x0 + 1, middle + 1), ImVec2(row.x1 - 1, middle + 1),
                              kLight);
            } else {
                bool lit = navigation_.highlighted(level) == static_cast<int>(i);
                if (lit)
                    draw->AddRectFilled(ImVec2(row.x0, row.y0), ImVec2(row.x1, row.y1), kHighlight);
                // Disabled is tested first, so a highlighted row that cannot be chosen keeps its
                // grey text.
                ImU32 ink = !e.enabled ? kGrayText : lit ? kHighlightText : kText;
                float textY = y + (rowHeight - ImGui::GetFontSize()) / 2;
                if (e.checked) draw->AddText(ImVec2(row.x0 + 4, textY), ink, kCheckMark);
                draw->AddText(ImVec2(row.x0 + kCheckColumn, textY), ink, menuLabel(e.text).c_str());
                if (!e.shortcut.empty()) {
                    draw->AddText(ImVec2(row.x0 + kCheckColumn + labelWidth + kGap, textY), ink,
                                  e.shortcut.c_str());
                }
                if (!e.items.empty()) {
                    draw->AddText(ImVec2(row.x1 - kArrowColumn, textY), ink, kSubmenuArrow);
                }
            }
            y += rowHeight;
        }
    }
    layer.endFrame();
}

// Gives -1 when no name is hit, and also before the first draw(), when there are no boxes yet.
int MenuBarView::menuAt(std::int32_t x, std::int32_t y) const {
    for (std::size_t i = 0; i < barItems_.size(); ++i) {
        if (barItems_[i].contains(static_cast<float>(x), static_cast<float>(y))) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returning true means that the whole menu loop has already run and the event is used up. False is
// returned before any menu is opened, so the caller can treat the event as its own.
bool MenuBarView::startMenuLoop(const SDL_Event& event, WindowEvents& receiver) {
    // Only the mouse needs a visible bar; Alt with a mnemonic opens a menu in full screen even
    // while the bar is hidden.
    bool barShows = !video_.fullScreen() || video_.menuBarShown();
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && barShows) {
        int menu = menuAt(event.button.x, event.button.y);
        if (menu < 0) return false;
        navigation_.open(static_cast<std::size_t>(menu), false);
    } else if (event.type == SDL_KEYDOWN && !event.key.repeat &&
               (event.key.keysym.mod & KMOD_ALT) && !(event.key.keysym.mod & KMOD_CTRL)) {
        int menu = navigation_.menuWithMnemonic(keyCharacter(event.key.keysym.sym));
        if (menu < 0) return false;
        navigation_.open(static_cast<std::size_t>(menu), true);
    } else {
        return false;
    }
    runLoop(receiver);
    return true;
}

void MenuBarView::runLoop(WindowEvents& receiver) {
    // Kept before the receiver is called, because menuInitialisation() may replace the menu; the
    // same menu is then opened again in the same mode. A highlighted first-level row is what tells
    // a keyboard start from a mouse start.
    std::size_t menu = navigation_.openMenu();
    bool keyboard = navigation_.highlighted(0) >= 0;
    receiver.menuLoopEntered();
    receiver.menuInitialisation();  // the menu brought up to date (setMenu)
    navigation_.open(menu, keyboard);
    chosen_ = 0;
    SDL_ShowCursor(SDL_ENABLE);
    while (navigation_.isOpen()) {
        if (endSignalled()) {  // the menus close; the pump ends the run
            navigation_.close();
            break;
        }
        video_.repaint();
        SDL_Event event;
        // The time limit brings the loop round at least every 100 ms, so an end signal is noticed
        // even when no event comes.
        if (!SDL_WaitEventTimeout(&event, 100)) continue;
        bool going = loopEvent(event, receiver);
        // Takes all waiting events before the next repaint, but stops at the one that ends the
        // menus and leaves the rest queued for the main loop.
        while (going && SDL_PollEvent(&event))
            going = loopEvent(event, receiver);
        if (!going) navigation_.close();
    }
    // The menus are wiped from the picture and the receiver has left the menu loop before the
    // command runs, so a command may open a dialog or take long. Zero stands for no choice.
    video_.repaint();
    receiver.menuLoopLeft();
    if (chosen_) receiver.menuCommand(chosen_);
}

// Where the pointer is: over a menu's name in the bar, over a row of an
// open menu (the deepest one that holds the point), or elsewhere.
bool MenuBarView::loopEvent(const SDL_Event& event, WindowEvents&) {
    auto inMenu = [&](float x, float y, std::size_t& level, int& item) {
        // Runs from the deepest level down to 0, since submenus are drawn over their parents.
        // Levels beyond depth() are skipped: an earlier event of the same batch may have closed
        // them while their boxes are still recorded. A point on a menu's margin gives true with
        // item -1.
        for (std::size_t l = seen_.size(); l-- > 0;) {
            if (l >= navigation_.depth() || !seen_[l].box.contains(x, y)) continue;
            level = l;
            item = -1;
            for (std::size_t i = 0; i < seen_[l].items.size(); ++i) {
                if (seen_[l].items[i].contains(x, y)) item = static_cast<int>(i);
            }
            return true;
        }
        return false;
    };
    // True keeps the menus open; false makes runLoop() close them.
    switch (event.type) {
        case SDL_QUIT:
            // SDL_PushEvent() copies the event, so the const_cast changes nothing. The false that
            // follows is essential: polling on would fetch the same event again and again.
            SDL_PushEvent(const_cast<SDL_Event*>(&event));  // the main loop sees it too
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    SDL_PushEvent(const_cast<SDL_Event*>(&event));  // handled after the loop
                }
                return false;
            }
            return true;
        case SDL_KEYDOWN: {
            SDL_Keycode key = event.key.keysym.sym;
            if (std::optional<MenuKey> k = menuKey(key)) {
                chosen_ = navigation_.key(*k);
            } else if (key == SDLK_LALT || key == SDLK_RALT || key == SDLK_F10) {
                return false;  // Alt alone leaves the menus, as it would enter them
            } else {
                chosen_ = navigation_.character(keyCharacter(key));
            }
            return navigation_.isOpen();
        }
        case SDL_MOUSEMOTION: {
            float x = static_cast<float>(event.motion.x), y = static_cast<float>(event.motion.y);
            int menu = menuAt(event.motion.x, event.motion.y);
            std::size_t level = 0;
            int item = -1;
            // While a menu is open, moving over another name switches to it without a press.
            // Outside every menu the highlight stays as it was.
            if (menu >= 0 && static_cast<std::size_t>(menu) != navigation_.openMenu()) {
                navigation_.open(static_cast<std::size_t>(menu), false);
            } else if (inMenu(x, y, level, item)) {
                navigation_.hover(level, item);
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN: {
            float x = static_cast<float>(event.button.x), y = static_cast<float>(event.button.y);
            int menu = menuAt(event.button.x, event.button.y);
            std::size_t level = 0;
            int item = -1;
            if (menu >= 0) {
                // A second press on the open menu's own name closes it.
                if (static_cast<std::size_t>(menu) == navigation_.openMenu()) return false;
                navigation_.open(static_cast<std::size_t>(menu), false);
                return true;
            }
            // A press inside a menu only keeps it open; the choice is made on release.
            return inMenu(x, y, level, item);  // a press outside every menu closes them
        }
        case SDL_MOUSEBUTTONUP: {
            std::size_t level = 0;
            int item = -1;
            // The release that follows the opening press usually lands on the bar, which is no
            // menu, so the menu stays open. Pressing, dragging to an item and releasing there
            // chooses it in one movement.
            if (inMenu(static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                       level, item)) {
                chosen_ = navigation_.click(level, item);
            }
            return navigation_.isOpen();
        }
        default: return true;
    }
}

}  // namespace korvex::platform
