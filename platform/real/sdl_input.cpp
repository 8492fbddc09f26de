#include "platform/real/sdl_input.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "platform/key_codes.h"
#include "platform/real/key_table.h"

namespace korvex::platform {
namespace {

class SdlKeyboard final : public Keyboard {
public:
    explicit SdlKeyboard(std::shared_ptr<const DispatchedState> state) : state_(std::move(state)) {}

    bool isDown(std::uint8_t code) const override {
        switch (code) {
            case vk::kLeftButton: return state_->left;
            case vk::kRightButton: return state_->right;
            case vk::kMiddleButton: return state_->middle;
            default: break;
        }
        int count = 0;
        const Uint8* states = SDL_GetKeyboardState(&count);
        return isVirtualKeyDown({states, static_cast<std::size_t>(count)}, code);
    }

    bool scrollLockOn() const override { return (SDL_GetModState() & KMOD_SCROLL) != 0; }

    // SDL takes its Scroll Lock state from the system when the window gains
    // the focus, so the system's lock goes first.
    void switchScrollLockOff() override {
        if (!scrollLockOn()) return;
        unlockX11ScrollLock();
        SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & ~KMOD_SCROLL));
    }

private:
    std::shared_ptr<const DispatchedState> state_;
};

// The characters the keyboard types without the text input: Enter,
// Backspace, Tab and Escape (with Alt they are system keys, not text).
const char* controlCharacter(const SDL_KeyboardEvent& key) {
    if (key.keysym.mod & KMOD_ALT) return nullptr;
    switch (key.keysym.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return "\r";
        case SDL_SCANCODE_BACKSPACE: return "\b";
        case SDL_SCANCODE_TAB: return "\t";
        case SDL_SCANCODE_ESCAPE: return "\x1b";
        default: return nullptr;
    }
}

bool dispatchButton(const SDL_MouseButtonEvent& e, WindowEvents& receiver, DispatchedState& state) {
    bool down = e.state == SDL_PRESSED;
    switch (e.button) {
        case SDL_BUTTON_LEFT:
            state.left = down;
            receiver.mouseButton(MouseButton::left, down);
            return true;
        case SDL_BUTTON_RIGHT:
            state.right = down;
            receiver.mouseButton(MouseButton::right, down);
            return true;
        case SDL_BUTTON_MIDDLE:
            state.middle = down;
            receiver.mouseButton(MouseButton::middle, down);
            return true;
        default: return true;  // extra buttons: no state to keep
    }
}

}  // namespace

std::unique_ptr<Keyboard> makeSdlKeyboard(std::shared_ptr<const DispatchedState> state) {
    return std::make_unique<SdlKeyboard>(std::move(state));
}

bool dispatchInputEvent(const SDL_Event& event, WindowEvents& receiver, DispatchedState& state) {
    switch (event.type) {
        case SDL_MOUSEMOTION: receiver.mouseMoved({event.motion.x, event.motion.y}); return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return dispatchButton(event.button, receiver, state);
        case SDL_MOUSEWHEEL: {
            float notches = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            auto delta = static_cast<std::int32_t>(std::lround(notches * 120.0f));
            if (delta != 0) receiver.mouseWheel(delta);
            return true;
        }
        case SDL_TEXTINPUT:
            // Left Alt with a key is a menu key, not text (AltGr still types).
            if (!state.leftAlt) receiver.charactersTyped(event.text.text);
            return true;
        case SDL_KEYDOWN:
            if (event.key.keysym.scancode == SDL_SCANCODE_LALT) state.leftAlt = true;
            if (const char* c = controlCharacter(event.key)) receiver.charactersTyped(c);
            return true;
        case SDL_KEYUP:
            if (event.key.keysym.scancode == SDL_SCANCODE_LALT) state.leftAlt = false;
            return true;
        default: return false;
    }
}

}  // namespace korvex::platform
