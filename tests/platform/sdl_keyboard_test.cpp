// The real keyboard on a private X server: the Scroll Lock toggle as the
// desktop has it, and switching it off there.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/key_codes.h"
#include "platform/real/sdl_input.h"
#include "support/xvfb.h"

namespace korvex::platform {
namespace {

TEST(SdlKeyboard, ScrollLockToggledOnTheDesktopIsSwitchedOffThere) {
    if (!testing::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    testing::Xvfb xvfb;
    ASSERT_TRUE(xvfb.running());
    ASSERT_TRUE(xvfb.lockScrollLock());
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        std::unique_ptr<Keyboard> keyboard = makeSdlKeyboard(std::make_shared<DispatchedButtons>());
        EXPECT_TRUE(keyboard->scrollLockOn());
        EXPECT_FALSE(keyboard->isDown(vk::kScrollLock));  // toggled, not held
        keyboard->switchScrollLockOff();
        EXPECT_FALSE(keyboard->scrollLockOn());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(xvfb.scrollLockLocked());
}

}  // namespace
}  // namespace korvex::platform
