#pragma once
// The display subsystem's context: its own state and the parts of the
// engine, the graphics state and the platform it works with. The Runtime
// owns one; the display builtins and the screen update are bound to it.
#include "display/display_state.h"

namespace korvex {

struct Engine;
struct Graphics;
namespace platform {
class AcceleratedDevice;
class Clock;
class Presenter;
class Window;
}  // namespace platform

struct Display {
    Engine& engine;
    Graphics& graphics;
    platform::Window& window;
    platform::Presenter& presenter;         // the GDI-class device
    platform::AcceleratedDevice& surfaces;  // the DirectDraw-class device
    platform::Clock&
        clock;  // cycle stamps, the wave's multimedia time, the waits of the device set-up
    DisplayState state;
};

}  // namespace korvex
