#pragma once
// Screen modes: the window (a fixed-size captioned window centred on the
// desktop, the picture optionally zoomed 2x) and full screen (the window
// covering the display, the screen shown at its own resolution). The
// switches between them with their fallbacks, the window's place, the menu
// bar of full screen, and the script builtins that make the screen (0x300)
// and switch the mode (0x30a).
#include <cstdint>

#include "platform/presenter.h"

namespace korvex {

class BuiltinTable;
struct Display;
struct DisplayState;

// The main window's client area (the menu bar above the picture). Window
// mode: zoom x the screen size, taller by the menu bar, centred in the
// desktop's maximised-window area and never at negative coordinates. Full
// screen: the screen's size at the top left of the display; with the menu
// bar hidden it starts menuBarHeight rows above the display's top edge.
platform::PixelRect windowRect(const DisplayState& state, platform::PixelRect desktop,
                               std::int32_t menuBarHeight);

// Moves and repaints the main window to windowRect (in full screen: shows
// or hides the menu bar). Nothing once the window is gone.
void placeWindow(Display& display);

// Enters the screen mode; nothing when it is already the current one (or
// negative). A window that does not fit on the desktop, or a desktop of 8
// bits or fewer, goes to full screen; a full screen that cannot be made
// returns to the window.
void setScreenMode(Display& display, std::int32_t mode);

// Alt+Enter and the menu command: full screen -> window; window -> zoom 1,
// then full screen.
void toggleScreenMode(Display& display);

// The "do not flip" menu command: flipMode bit 1 toggled, then the
// accelerated device's surfaces are made again.
void toggleFlipping(Display& display);

// Start-up: the device chosen by ddMode (the accelerated one falling back
// to plain memory), then the window mode. The mode a script's first screen
// enters: with the accelerated device full screen when the settings chose
// none or ddColorDepth is not the desktop's depth; else the settings' choice
// (the window when there is none).
void startDisplay(Display& display);

// The desktop's resolution or depth changed.
void displaySettingsChanged(Display& display);

// Full screen's menu bar: pulled into view (flipping suspended while it
// is) and hidden again. Nothing in window mode.
void showFullScreenMenu(Display& display);
void hideFullScreenMenu(Display& display);
// The pointer in full screen at display row y (0 the top): the left button
// on the top row pulls the bar into view, a move below the bar hides it.
void fullScreenPointer(Display& display, std::int32_t y, bool leftButtonPressed,
                       std::int32_t menuBarHeight);

// The screen builtin (0x300) with its display side around makeScreen: the
// depth rule (depth 0, or the accelerated device, takes screenDepth), the
// global screen size and screenDepth from the new Screen, the surfaces,
// then startScreenMode and the window's size for the new screen; and the
// screen mode builtin (0x30a).
void registerScreenBuiltin(BuiltinTable& table, Display& display);

}  // namespace korvex
