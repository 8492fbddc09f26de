// The real pads over SDL, fed by SDL's virtual joysticks.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/game_pads.h"

namespace korvex::platform {
namespace {

// A virtual pad with the layout of a game controller, at rest: its
// triggers' axes start released (-32768, which reads as 0).
class VirtualPad {
public:
    VirtualPad() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
        if (!stick_) return;
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    ~VirtualPad() { unplug(); }
    bool plugged() const { return stick_ != nullptr; }
    void unplug() {
        if (!stick_) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(stick_);
        SDL_JoystickClose(stick_);
        stick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(stick_, a, value);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0);
    }

private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

class SdlPadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the virtual pads: no device of the machine takes part.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        pads_ = makeSdlGamePads();
        base_ = pads_->count();
    }
    void TearDown() override {
        pads_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // What the window's pump does before the pads are read.
    static void pump() { SDL_GameControllerUpdate(); }

    std::unique_ptr<GamePads> pads_;
    int base_ = 0;
};

TEST_F(SdlPadsTest, AnXboxStylePadInTheJoystickLayout) {
    if (base_ != 0) GTEST_SKIP() << "a pad of the machine is connected";
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    pump();
    ASSERT_EQ(pads_->count(), 1);  // plugged in, then used
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 3000);  // inside the dead zone
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 16384);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pump();
    std::optional<JoystickPosition> p = pads_->read(0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->axes[0], 0xFFFFu);           // X: left stick right
    EXPECT_EQ(p->axes[1], 0u);                // Y: the d-pad's up wins over the resting stick
    EXPECT_EQ(p->axes[2], 0x8000u + 32767u);  // Z: the left trigger
    EXPECT_EQ(p->axes[3], 0x8000u + 16384u);  // R: right stick vertical
    EXPECT_EQ(p->axes[4], 0u);                // U: right stick horizontal
    EXPECT_EQ(p->axes[5], 0x8000u);
    EXPECT_EQ(p->pointOfView, 0u);
    EXPECT_EQ(p->buttons, 1u << 0 | 1u << 7);  // button 1 (A) and 8 (Start)
    EXPECT_FALSE(pads_->read(1));

    // At rest the pad reads exactly centred.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -2500);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pump();
    p = pads_->read(0);
    ASSERT_TRUE(p);
    for (std::uint32_t axis : p->axes)
        EXPECT_EQ(axis, JoystickPosition::kCentre);
    EXPECT_EQ(p->pointOfView, JoystickPosition::kPovCentred);
    EXPECT_EQ(p->buttons, 0u);
}

TEST_F(SdlPadsTest, PadsTakeTheFirstFreeNumberWhenPluggedIn) {
    if (base_ != 0) GTEST_SKIP() << "a pad of the machine is connected";
    auto first = std::make_unique<VirtualPad>();
    auto second = std::make_unique<VirtualPad>();
    ASSERT_TRUE(first->plugged() && second->plugged()) << SDL_GetError();
    second->button(SDL_CONTROLLER_BUTTON_B, true);
    pump();
    ASSERT_EQ(pads_->count(), 2);
    EXPECT_EQ(pads_->read(1)->buttons, 1u << 1);

    first->unplug();
    pump();
    EXPECT_EQ(pads_->count(), 1);
    EXPECT_FALSE(pads_->read(0));
    EXPECT_EQ(pads_->read(1)->buttons, 1u << 1);  // the second keeps its number

    VirtualPad third;
    third.button(SDL_CONTROLLER_BUTTON_X, true);
    pump();
    EXPECT_EQ(pads_->count(), 2);
    ASSERT_TRUE(pads_->read(0));
    EXPECT_EQ(pads_->read(0)->buttons, 1u << 2);
}

}  // namespace
}  // namespace korvex::platform
