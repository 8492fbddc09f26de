// Game pads over SDL's game controller and joystick API (see game_pads.h
// for the layout they are read in).
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/game_pads.h"

namespace korvex::platform {
namespace {

// Stick values this close to the centre read as centred: pads at rest
// report a few thousand either way, which would read as held (the
// start-up joystick check asks about exactly that).
constexpr int kDeadZone = 8000;

std::uint32_t axisValue(Sint16 value) { return static_cast<std::uint32_t>(value + 0x8000); }

std::uint32_t stickValue(Sint16 value) {
    return std::abs(static_cast<int>(value)) < kDeadZone ? JoystickPosition::kCentre
                                                         : axisValue(value);
}

// Hundredths of a degree clockwise from up for SDL's hat bits.
std::uint32_t pointOfView(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return JoystickPosition::kPovCentred;
    }
}

// Buttons 1, 2, 3, ... of an Xbox-style pad.
constexpr SDL_GameControllerButton kButtons[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};

JoystickPosition readController(SDL_GameController* pad) {
    auto axis = [pad](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(pad, a); };
    auto held = [pad](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(pad, b) != 0;
    };
    JoystickPosition p;
    p.axes[0] = stickValue(axis(SDL_CONTROLLER_AXIS_LEFTX));
    p.axes[1] = stickValue(axis(SDL_CONTROLLER_AXIS_LEFTY));
    int triggers = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) - axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    p.axes[2] = static_cast<std::uint32_t>(std::clamp(0x8000 + triggers, 0, 0xFFFF));
    p.axes[3] = stickValue(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    p.axes[4] = stickValue(axis(SDL_CONTROLLER_AXIS_RIGHTX));

    bool left = held(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
         right = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    bool up = held(SDL_CONTROLLER_BUTTON_DPAD_UP), down = held(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // The d-pad of the era's pads was their X and Y axes.
    if (left != right) p.axes[0] = left ? 0 : 0xFFFF;
    if (up != down) p.axes[1] = up ? 0 : 0xFFFF;
    Uint8 hat = static_cast<Uint8>((up ? SDL_HAT_UP : 0) | (right ? SDL_HAT_RIGHT : 0) |
                                   (down ? SDL_HAT_DOWN : 0) | (left ? SDL_HAT_LEFT : 0));
    p.pointOfView = pointOfView(hat);

    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (held(kButtons[i])) p.buttons |= 1u << i;
    return p;
}

JoystickPosition readJoystick(SDL_Joystick* stick) {
    JoystickPosition p;
    int axes = std::min(SDL_JoystickNumAxes(stick), 6);
    for (int a = 0; a < axes; ++a)
        p.axes[static_cast<std::size_t>(a)] = axisValue(SDL_JoystickGetAxis(stick, a));
    if (SDL_JoystickNumHats(stick) > 0) p.pointOfView = pointOfView(SDL_JoystickGetHat(stick, 0));
    int buttons = std::min(SDL_JoystickNumButtons(stick), 32);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(stick, b)) p.buttons |= 1u << b;
    return p;
}

class SdlPads final : public GamePads {
public:
    SdlPads() : available_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}
    ~SdlPads() override {
        // SDL_Quit (the window's end) may have closed everything already.
        if (!available_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
        for (Slot& slot : slots_)
            close(slot);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    int count() override {
        refresh();
        return static_cast<int>(std::count_if(std::begin(slots_), std::end(slots_),
                                              [](const Slot& s) { return s.joystick; }));
    }

    std::optional<JoystickPosition> read(int device) override {
        if (device < 0 || device >= kDevices) return std::nullopt;
        refresh();
        const Slot& slot = slots_[device];
        if (slot.controller) return readController(slot.controller);
        if (slot.joystick) return readJoystick(slot.joystick);
        return std::nullopt;
    }

private:
    struct Slot {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;  // null for joysticks without a known layout
        SDL_Joystick* joystick = nullptr;
    };

    static void close(Slot& slot) {
        if (slot.controller) {
            SDL_GameControllerClose(slot.controller);
        } else if (slot.joystick) {
            SDL_JoystickClose(slot.joystick);
        }
        slot = {};
    }

    // Hot-plugging: SDL notices devices while the window's events are pumped;
    // unplugged pads free their slot, new ones take the first free one.
    void refresh() {
        if (!available_) return;
        for (Slot& slot : slots_)
            if (slot.joystick && !SDL_JoystickGetAttached(slot.joystick)) close(slot);
        int devices = SDL_NumJoysticks();
        for (int i = 0; i < devices; ++i) {
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            auto known = [id](const Slot& s) { return s.joystick && s.id == id; };
            if (std::any_of(std::begin(slots_), std::end(slots_), known)) continue;
            Slot* free = std::find_if(std::begin(slots_), std::end(slots_),
                                      [](const Slot& s) { return !s.joystick; });
            if (free == std::end(slots_)) return;
            open(*free, i, id);
        }
    }

    static void open(Slot& slot, int index, SDL_JoystickID id) {
        if (SDL_IsGameController(index)) {
            slot.controller = SDL_GameControllerOpen(index);
            slot.joystick =
                slot.controller ? SDL_GameControllerGetJoystick(slot.controller) : nullptr;
        } else {
            slot.joystick = SDL_JoystickOpen(index);
        }
        slot.id = slot.joystick ? id : -1;
        if (!slot.joystick) slot.controller = nullptr;
    }

    bool available_;
    Slot slots_[kDevices];
};

}  // namespace

std::unique_ptr<GamePads> makeSdlGamePads() { return std::make_unique<SdlPads>(); }

}  // namespace korvex::platform
