// The real keyboard on a private X server: the Scroll Lock toggle as the
// desktop has it, and switching it off there.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/key_codes.h"
#include "platform/real/sdl_input.h"
#include "support/xvfb.h"

namespace korvex::platform {
namespace {

// What the keyboard said, as bits of the child's exit status.
enum Seen { kOnAtStart = 1, kHeldAtStart = 2, kOffAfterSwitch = 4, kVideoFailed = 8 };

// SDL's video on X leaves the system bus library's blocks behind, which the
// leak checker would count against the test: the keyboard runs in a child
// that ends without the exit handlers.
int keyboardInChild(const std::string& display) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(kVideoFailed);
        std::unique_ptr<Keyboard> keyboard = makeSdlKeyboard(std::make_shared<DispatchedState>());
        int seen = 0;
        if (keyboard->scrollLockOn()) seen |= kOnAtStart;
        if (keyboard->isDown(vk::kScrollLock)) seen |= kHeldAtStart;
        keyboard->switchScrollLockOff();
        if (!keyboard->scrollLockOn()) seen |= kOffAfterSwitch;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _exit(seen);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SdlKeyboard, ScrollLockToggledOnTheDesktopIsSwitchedOffThere) {
    if (!testing::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    testing::Xvfb xvfb;
    ASSERT_TRUE(xvfb.running());
    ASSERT_TRUE(xvfb.lockScrollLock());
    int seen = keyboardInChild(xvfb.display());
    ASSERT_GE(seen, 0);
    ASSERT_FALSE(seen & kVideoFailed);
    EXPECT_TRUE(seen & kOnAtStart);
    EXPECT_FALSE(seen & kHeldAtStart);  // toggled, not held
    EXPECT_TRUE(seen & kOffAfterSwitch);
    EXPECT_FALSE(xvfb.scrollLockLocked());
}

}  // namespace
}  // namespace korvex::platform
