#pragma once
// The two display devices and the switch between them: the device for
// pictures in plain memory copied into the window (GDI class) and the
// accelerated device with its primary and back surfaces (DirectDraw class).
// Every failure is shown in a warning box and falls back: a device that
// cannot start leaves the display on the plain-memory device.
#include <cstdint>

namespace korvex {

struct Display;

// Makes the accelerated device and sets its normal cooperative level; true
// when it is ready. Nothing is done again once it succeeded, and after a
// failure (shown in a box) it stays unavailable for the rest of the run.
bool initDirectDraw(Display& display);

// Switches between kDeviceGdi (or kDeviceGdiAlias) and kDeviceDirectDraw;
// nothing when `device` is the current one.
void setDisplayDevice(Display& display, std::int32_t device);

// (Re)makes the accelerated device's surfaces for the current screen mode
// and screen size: a flipping chain in full screen without flipMode bit 1
// (window mode always sets it), else a plain primary and an off-screen back
// surface. The Screen then takes the back surface's depth.
void createSurfaces(Display& display);
void releaseSurfaces(Display& display);

// vsyncWait, and with it both devices' pictures at the display's retrace.
void setVsyncWait(Display& display, bool wait);

// Formats a message template written in our sources (UTF-8) with one
// result code ("%08x" or "%8x") and shows it in a warning box.
void deviceWarning(Display& display, const char* caption, const char* textTemplate,
                   std::uint32_t code);

}  // namespace korvex
