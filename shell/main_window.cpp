/*
 * Turns the main window's events into calls on the runtime, the display, the input and the sound
 * callbacks. Ending the window runs through quit, close and destroy in that order: quit asks
 * first, close saves the settings, and destroy sets quitState. An end request enters at close and
 * so skips the question. The destroyed_ flag lets the path run once, however many events ask for
 * it.
 */
#include "shell/main_window.h"

#include "display/screen_modes.h"
#include "platform/text_encoding.h"
#include "shell/main_menu.h"
#include "shell/menu_commands.h"
#include "shell/runtime.h"

namespace korvex {

// Both texts go in as Shift-JIS because Runtime::messageBox converts its arguments from Shift-JIS
// to UTF-8.
bool MainWindow::confirmQuit() {
    platform::BoxAnswer answer = runtime_.messageBox(
        platform::BoxKind::question, platform::BoxButtons::okCancel,
        platform::sjis("Halvoran for Win32"), platform::sjis("Halvoranを終了します"));
    return answer == platform::BoxAnswer::ok;
}

void MainWindow::quit() {
    // destroyed_ is tested first, so a late close event brings up no second question box.
    if (destroyed_ || !confirmQuit()) return;
    close();
}

void MainWindow::close() {
    if (destroyed_) return;
    runtime_.saveSettings();
    destroy();
}

void MainWindow::destroy() {
    // Set before the sound callback and the window call, so that a quit or close arriving from
    // within them returns at once.
    destroyed_ = true;
    // Calling an empty std::function throws, hence the test.
    if (soundOnDestroy) soundOnDestroy();
    runtime_.window().destroy();
    runtime_.engine().quitState = 2;
}

void MainWindow::refreshMenu() {
    const DisplayState& display = runtime_.display().state;
    MenuState state;
    state.showFrameRate = display.showFrameRate;
    state.vsyncWait = display.vsyncWait != 0;
    state.frameRateLimit = display.frameRateLimit;
    state.cpuType = runtime_.cpuIdentification().cpuType;  // the menu never waits
    state.joystick = runtime_.settings().joystick;
    state.fullScreen = display.screenMode == kModeFullScreen;
    state.directDraw = usesDirectDraw(display);
    state.flipMode = display.flipMode;
    runtime_.window().setMenu(refreshedMenu(state));
}

void MainWindow::windowClosed() { quit(); }

void MainWindow::endRequested() { close(); }

// A repaint shows the whole screen again, and leaves it marked whole.
void MainWindow::windowExposed() {
    presentWholeScreen(runtime_);
    // The pointer is null until a screen has been made.
    if (Screen* screen = runtime_.graphics().screen.get()) {
        screen->dirty.setWhole(screen->width(), screen->height());
    }
}

// The system palette is the desktop's own on every true-colour display:
// the input and the sound side hear of the activation.
void MainWindow::windowActivated(bool active) {
    // The korvex:: prefix is needed: the member function of the same name would otherwise hide the
    // free one.
    korvex::windowActivated(runtime_.input(), active);
    if (soundOnActivate) soundOnActivate(active);
}

void MainWindow::windowSized(bool maximised) {
    // Maximising counts as a request for full screen; the window is placed afterwards in either
    // case.
    if (maximised) setScreenMode(runtime_.display(), kModeFullScreen);
    placeWindow(runtime_.display());
}

void MainWindow::displaySettingsChanged() { korvex::displaySettingsChanged(runtime_.display()); }

void MainWindow::altEnterPressed() { toggleScreenMode(runtime_.display()); }

void MainWindow::fullScreenPointer(std::int32_t y, bool leftButtonPressed) {
    korvex::fullScreenPointer(runtime_.display(), y, leftButtonPressed,
                              runtime_.window().menuBarHeight());
}

void MainWindow::menuInitialisation() { refreshMenu(); }

bool MainWindow::menuLoopActive() const { return runtime_.input().state.menuLoopActive != 0; }

void MainWindow::menuLoopEntered() {
    showFullScreenMenu(runtime_.display());
    runtime_.input().state.menuLoopActive = 1;
    // Game time stands still while the menu is open, so menuLoopLeft has to unfreeze the clock.
    runtime_.clock().freezeClock();
    runtime_.window().showCursor(true);
}

void MainWindow::menuLoopLeft() {
    runtime_.input().state.menuLoopActive = 0;
    runtime_.clock().unfreezeClock();
}

void MainWindow::menuCommand(std::int32_t id) { runMenuCommand(runtime_, id); }

void MainWindow::mouseMoved(platform::PixelPoint client) {
    korvex::mouseMoved(runtime_.input(), client);
}

void MainWindow::mouseButton(platform::MouseButton button, bool down) {
    korvex::mouseButton(runtime_.input(), button, down);
}

void MainWindow::mouseWheel(std::int32_t delta) { korvex::mouseWheel(runtime_.input(), delta); }

void MainWindow::charactersTyped(std::string_view utf8) {
    korvex::charactersTyped(runtime_.input(), utf8);
}

}  // namespace korvex
