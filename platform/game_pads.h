#pragma once
// Game pads and joysticks, read as the joystick query of the games' era
// reports them: up to two devices, six axes, a point of view and 32 buttons.
//
// Device 0 is the first pad connected, device 1 the second; a pad that is
// unplugged leaves its number free for the next one plugged in. Pads with a
// known layout (SDL's game controllers) are mapped as that query maps an
// Xbox-style pad:
//   X, Y   left stick (the d-pad, when pressed, pushes them to the end)
//   Z      the triggers, left towards 65535 and right towards 0
//   R, U   right stick vertical and horizontal; V centred
//   point of view  the d-pad; buttons 1-10 A, B, X, Y, LB, RB, Back, Start,
//   left stick, right stick; 11 the guide button.
// Other joysticks report their first six axes, first hat and 32 buttons as
// they are. Sticks have a dead zone around the centre, so a pad at rest
// reads exactly centred.
//
// Ownership: the Platform owns it for the whole run. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace korvex::platform {

struct JoystickPosition {
    static constexpr std::uint32_t kCentre = 0x8000;
    static constexpr std::uint32_t kPovCentred = 0xFFFF;
    // X, Y, Z, R, U, V: 0..65535; X grows to the right, Y downwards.
    std::array<std::uint32_t, 6> axes{kCentre, kCentre, kCentre, kCentre, kCentre, kCentre};
    // Hundredths of a degree clockwise from straight up, or kPovCentred.
    std::uint32_t pointOfView = kPovCentred;
    std::uint32_t buttons = 0;  // bit n: button n + 1
};

class GamePads {
public:
    virtual ~GamePads() = default;
    static constexpr int kDevices = 2;
    // How many pads are connected.
    virtual int count() = 0;
    // The position of device 0 or 1; nothing when it is not connected.
    virtual std::optional<JoystickPosition> read(int device) = 0;
};

// SDL's game controllers and joysticks, hot-plugged. Initialises SDL's game
// controller subsystem itself (no window needed). Defined in the
// korvex_platform_real library.
std::unique_ptr<GamePads> makeSdlGamePads();

}  // namespace korvex::platform
