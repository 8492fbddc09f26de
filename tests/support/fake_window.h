#pragma once
// A main window for tests: the test sets whether it is active, where the
// cursor is, the desktop, the display modes and the results of a mode
// change, and sees where it was placed, its styles and menu, and what was
// done to the cursor and the input method.
#include <vector>

#include "platform/window.h"

namespace korvex::testing {

class FakeWindow : public platform::Window {
public:
    bool active = true;
    platform::PixelRect placed{};
    int placements = 0;
    platform::PixelPoint cursor{};
    std::vector<bool> cursorShows;  // every showCursor call
    std::vector<platform::PixelPoint> cursorMoves;
    std::vector<platform::PixelPoint> textInputPlaces;
    int textInputCloses = 0;
    platform::PixelRect desktop{0, 0, 1024, 768};  // also the display's bounds
    std::int32_t desktopBits = 32;
    std::int32_t barHeight = 0;
    bool hasModes = true;  // every size at the desktop's depth
    platform::DisplayChange changeResult = platform::DisplayChange::success;
    bool fullScreenStyle = false;
    bool displayModeChanged = false;
    bool barShown = false;
    platform::MenuBar menu;
    bool destroyed = false;

    void show() override {}
    void requestRaise() override {}
    void setTitle(std::string_view) override {}
    void pumpEvents(platform::WindowEvents&) override {}
    bool canWait() const override { return false; }
    bool waitForEvent(std::int32_t) override { return false; }
    platform::PixelRect desktopArea() const override { return desktop; }
    platform::PixelRect displayBounds() const override { return desktop; }
    std::int32_t desktopBitsPerPixel() const override { return desktopBits; }
    void place(platform::PixelRect r) override {
        placed = r;
        ++placements;
    }
    platform::PixelRect clientArea() const override { return placed; }
    bool isActive() const override { return active; }
    void setFullScreenStyle(bool on) override { fullScreenStyle = on; }
    bool hasDisplayMode(std::int32_t, std::int32_t, std::int32_t bits) const override {
        return hasModes && bits == desktopBits;
    }
    platform::DisplayChange changeDisplayMode(std::int32_t, std::int32_t, std::int32_t) override {
        displayModeChanged = true;
        return changeResult;
    }
    void restoreDisplayMode() override { displayModeChanged = false; }
    void setMenu(const platform::MenuBar& m) override { menu = m; }
    std::int32_t menuBarHeight() const override { return barHeight; }
    void setMenuBarShown(bool shown) override { barShown = shown; }
    void destroy() override { destroyed = true; }
    platform::PixelPoint cursorPosition() const override { return cursor; }
    void moveCursor(platform::PixelPoint client) override {
        cursor = client;
        cursorMoves.push_back(client);
    }
    void showCursor(bool shown) override { cursorShows.push_back(shown); }
    void placeTextInput(platform::PixelPoint client) override { textInputPlaces.push_back(client); }
    void closeTextInput() override { ++textInputCloses; }
};

}  // namespace korvex::testing
