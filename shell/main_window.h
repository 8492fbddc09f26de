#pragma once
// The main window's procedure: what each window event does (most of them
// hand over to the display, the input and the sound side), the question
// before quitting, the menu loop, and the destroy path that ends the main
// loop. The Runtime owns one and pumps the window's events into it.
#include <cstdint>
#include <functional>

#include "platform/window.h"

namespace korvex {

class Runtime;

class MainWindow final : public platform::WindowEvents {
public:
    explicit MainWindow(Runtime& runtime) : runtime_(runtime) {}

    // The question box "Halvoranを終了します" with OK and Cancel; true for OK.
    bool confirmQuit();
    // The quit command: the question, then on OK the settings are saved and
    // the window destroyed.
    void quit();
    // The end of the main loop: the settings saved and the window
    // destroyed, unless the quit command did so already.
    void close();
    bool exists() const { return !destroyed_; }

    // True from the opening of a menu until the last one closed.
    bool menuLoopActive() const;
    // Hands the menu, refreshed from the settings, to the window.
    void refreshMenu();

    // The sound side's part of the window's events: stopping MIDI and CD
    // audio and closing the movie window when the window is destroyed, and
    // the window's activation. Empty until it registers.
    std::function<void()> soundOnDestroy;
    std::function<void(bool active)> soundOnActivate;

    // WindowEvents
    void windowClosed() override;
    void endRequested() override;
    void windowExposed() override;
    void windowActivated(bool active) override;
    void windowSized(bool maximised) override;
    void displaySettingsChanged() override;
    void altEnterPressed() override;
    void fullScreenPointer(std::int32_t y, bool leftButtonPressed) override;
    void menuInitialisation() override;
    void menuLoopEntered() override;
    void menuLoopLeft() override;
    void menuCommand(std::int32_t id) override;
    void mouseMoved(platform::PixelPoint client) override;
    void mouseButton(platform::MouseButton button, bool down) override;
    void mouseWheel(std::int32_t delta) override;
    void charactersTyped(std::string_view utf8) override;

private:
    // The destroy path: sound stopped, the menu gone, quitState = 2.
    void destroy();

    Runtime& runtime_;
    bool destroyed_ = false;
};

}  // namespace korvex
