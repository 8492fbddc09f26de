#pragma once
// Display devices and screen modes. This platform has one device, the one
// for pictures in plain memory that are copied into the main window, and one
// screen mode, the window: full screen and the video-memory device do not
// exist yet, so a request for them keeps the window.
#include <cstdint>

#include "platform/presenter.h"

namespace korvex {

class BuiltinTable;
struct Display;
struct DisplayState;

// The main window's client area in window mode: zoom x the screen size,
// centred in the desktop's maximised-window area, never at negative
// coordinates.
platform::PixelRect windowRect(const DisplayState& state, platform::PixelRect desktop);

// Moves and repaints the main window to windowRect.
void placeWindow(Display& display);

// Only the value changes: every device presents through the window here.
void setDisplayDevice(Display& display, std::int32_t device);

// Enters the screen mode; nothing when it is already the current one. The
// window mode places the window.
void setScreenMode(Display& display, std::int32_t mode);

// Start-up: the device, then the window mode; the mode a script's first
// screen enters is the window mode unless the settings chose otherwise.
void startDisplay(Display& display);

// The screen builtin (0x300) with its display side around makeScreen: the
// depth rule (depth 0 takes screenDepth), the global screen size and
// screenDepth from the new Screen, then startScreenMode and the window's
// size for the new screen.
void registerScreenBuiltin(BuiltinTable& table, Display& display);

}  // namespace korvex
