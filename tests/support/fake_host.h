#pragma once
// A Host for tests of the engine alone: the test sets the clock, every screen
// update advances the frame counter, and boxes and titles are recorded (as
// UTF-8, like the headless platform writes them).
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "script/engine.h"

namespace korvex::testing {

class FakeHost : public Host {
public:
    std::int32_t now_ms = 0;
    // Added to now_ms at every reading, so passes and waits see time move.
    std::int32_t tick_ms = 1;
    bool hasScreen = false;
    Engine* engine = nullptr;        // for the frame counter
    std::vector<std::string> boxes;  // "caption|text"
    std::vector<std::string> titleChanges;
    int screenUpdates = 0;
    platform::LocalTime localNow{2000, 1, 1, 6, 0, 0, 0, 0};  // what localTime() answers

    std::int32_t gameClock() override {
        std::int32_t t = now_ms;
        now_ms += tick_ms;
        return t;
    }
    platform::LocalTime localTime() override { return localNow; }
    void pumpMessages() override {}
    bool waitForEvents(std::int32_t) override { return false; }
    platform::BoxAnswer messageBox(platform::BoxKind, platform::BoxButtons buttons,
                                   std::string_view caption, std::string_view text) override {
        boxes.push_back(platform::sjisToUtf8(caption) + "|" + platform::sjisToUtf8(text));
        return platform::defaultAnswer(buttons);
    }
    void setWindowTitle(std::string_view title) override {
        titleChanges.push_back(platform::sjisToUtf8(title));
    }
    bool updateScreen() override {
        if (!hasScreen) return false;
        ++screenUpdates;
        if (engine) engine->frameCounter = (engine->frameCounter + 1) & 0xFFFF;
        return true;
    }
    std::optional<std::int32_t> nextScreenUpdate(std::int32_t) override { return std::nullopt; }
    void readMousePosition() override {}
    void closeMainWindow() override {}
};

}  // namespace korvex::testing
