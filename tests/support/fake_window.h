#pragma once
// A main window for tests: the test sets whether it is active and where the
// cursor is, and sees where it was placed and what was done to the cursor
// and the input method.
#include <vector>

#include "platform/window.h"

namespace korvex::testing {

class FakeWindow final : public platform::Window {
public:
    bool active = true;
    platform::PixelRect placed{};
    int placements = 0;
    platform::PixelPoint cursor{};
    std::vector<bool> cursorShows;  // every showCursor call
    std::vector<platform::PixelPoint> cursorMoves;
    std::vector<platform::PixelPoint> textInputPlaces;
    int textInputCloses = 0;

    void setTitle(std::string_view) override {}
    void pumpEvents(platform::WindowEvents&) override {}
    platform::PixelRect desktopArea() const override { return {0, 0, 1024, 768}; }
    std::int32_t desktopBitsPerPixel() const override { return 32; }
    void place(platform::PixelRect r) override {
        placed = r;
        ++placements;
    }
    platform::PixelRect clientArea() const override { return placed; }
    bool isActive() const override { return active; }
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
