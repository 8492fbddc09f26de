#include "platform/real/sdl_input.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "platform/key_codes.h"
#include "platform/real/key_table.h"

namespace korvex::platform {
namespace {

class SdlKeyboard final : public Keyboard {
public:
    explicit SdlKeyboard(std::shared_ptr<const DispatchedButtons> buttons)
        : buttons_(std::move(buttons)) {}

    bool isDown(std::uint8_t code) const override {
        switch (code) {
            case vk::kLeftButton: return buttons_->left;
            case vk::kRightButton: return buttons_->right;
            case vk::kMiddleButton: return buttons_->middle;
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
    std::shared_ptr<const DispatchedButtons> buttons_;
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

bool dispatchButton(const SDL_MouseButtonEvent& e, WindowEvents& receiver,
                    DispatchedButtons& buttons) {
    bool down = e.state == SDL_PRESSED;
    switch (e.button) {
        case SDL_BUTTON_LEFT:
            buttons.left = down;
            receiver.mouseButton(MouseButton::left, down);
            return true;
        case SDL_BUTTON_RIGHT:
            buttons.right = down;
            receiver.mouseButton(MouseButton::right, down);
            return true;
        case SDL_BUTTON_MIDDLE:
            buttons.middle = down;
            receiver.mouseButton(MouseButton::middle, down);
            return true;
        default: return true;  // extra buttons: no state to keep
    }
}

}  // namespace

std::unique_ptr<Keyboard> makeSdlKeyboard(std::shared_ptr<const DispatchedButtons> buttons) {
    return std::make_unique<SdlKeyboard>(std::move(buttons));
}

bool dispatchInputEvent(const SDL_Event& event, WindowEvents& receiver,
                        DispatchedButtons& buttons) {
    switch (event.type) {
        case SDL_MOUSEMOTION: receiver.mouseMoved({event.motion.x, event.motion.y}); return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return dispatchButton(event.button, receiver, buttons);
        case SDL_MOUSEWHEEL: {
            float notches = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            auto delta = static_cast<std::int32_t>(std::lround(notches * 120.0f));
            if (delta != 0) receiver.mouseWheel(delta);
            return true;
        }
        case SDL_TEXTINPUT: receiver.charactersTyped(event.text.text); return true;
        case SDL_KEYDOWN:
            if (const char* c = controlCharacter(event.key)) receiver.charactersTyped(c);
            return true;
        default: return false;
    }
}

}  // namespace korvex::platform
