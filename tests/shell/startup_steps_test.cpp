// The start-up steps that ask or look at the player: the disc question of
// installation mode 2, safe mode with Shift, the settings dialog with Ctrl,
// Scroll Lock and the joystick check. A runtime over the headless platform
// whose boxes, dialogs, keyboard and pads do what the test says.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>

#include "platform/headless_input.h"
#include "platform/key_codes.h"
#include "platform/text_encoding.h"
#include "shell/registry.h"
#include "shell/startup.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using platform::BoxAnswer;
using testing::TempGame;

class AnsweringBoxes final : public platform::MessageBoxes {
public:
    std::deque<BoxAnswer> answers;
    // Does nothing by default, since calling an empty std::function would throw.
    std::function<void(BoxAnswer)> answered = [](BoxAnswer) {};
    std::vector<std::string> captions;

    BoxAnswer show(platform::BoxKind, platform::BoxButtons buttons, std::string_view caption,
                   std::string_view) override {
        captions.emplace_back(caption);
        // Tests that queue no answer get the default of the box's buttons, so an unplanned box
        // does not block; they check `captions` to see whether one came.
        BoxAnswer answer = answers.empty() ? platform::defaultAnswer(buttons) : answers.front();
        if (!answers.empty()) answers.pop_front();
        answered(answer);
        return answer;
    }
};

// Accepts each dialog unchanged with its default button, so `runs` alone tells whether the dialog
// was opened.
class CountingDialogs final : public platform::Dialogs {
public:
    int runs = 0;
    int run(platform::DialogTemplate& dialog) override {
        ++runs;
        return dialog.defaultButton;
    }
};

// A game installed with `instMode`, started with the test's devices.
class StartupSteps : public ::testing::Test {
protected:
    void SetUp() override {
        headless_.registry = platform::makeRegistryFile(game_.root() / "registry.ini");
        auto boxes = std::make_unique<AnsweringBoxes>();
        auto dialogs = std::make_unique<CountingDialogs>();
        auto keyboard = std::make_unique<platform::HeadlessKeyboard>();
        auto pads = std::make_unique<platform::HeadlessPads>();
        // The raw pointers are taken before the objects move into the platform. They stay good
        // after start() too, because the runtime then owns the same objects.
        boxes_ = boxes.get(), dialogs_ = dialogs.get(), keyboard_ = keyboard.get(),
        pads_ = pads.get();
        headless_.boxes = std::move(boxes);
        headless_.dialogs = std::move(dialogs);
        headless_.keyboard = std::move(keyboard);
        headless_.pads = std::move(pads);
    }
    // Call it once per test and after all keys, pads, answers and files are set: it moves
    // `headless_` away, and startUp looks at the devices straight away. An empty result means that
    // the game goes on.
    std::optional<ExitStatus> start(int instMode) {
        EXPECT_TRUE(registerGame(*headless_.registry, game_.root(), instMode));
        runtime_ = std::make_unique<Runtime>(std::move(headless_), game_.root());
        return startUp(*runtime_, {"save\\b.txt", drive_.root()});
    }
    std::vector<std::string> captions() const { return boxes_->captions; }  // UTF-8

    // Declaration order matters: `sink_` must exist before the platform that writes to it, and
    // `runtime_`, declared last, is destroyed first, while the folders and the sink are still
    // there.
    TempGame game_, drive_;
    std::ostringstream sink_;
    platform::Platform headless_ = platform::makeHeadlessPlatform(sink_);
    AnsweringBoxes* boxes_;
    CountingDialogs* dialogs_;
    platform::HeadlessKeyboard* keyboard_;
    platform::HeadlessPads* pads_;
    std::unique_ptr<Runtime> runtime_;
};

TEST_F(StartupSteps, TheDiscQuestionsYesGoesOnWithoutTheDisc) {
    boxes_->answers = {BoxAnswer::yes};
    EXPECT_FALSE(start(2));
    EXPECT_FALSE(runtime_->engine().files.disc);
    EXPECT_EQ(captions(), std::vector<std::string>{"起動の警告"});
}

TEST_F(StartupSteps, TheDiscQuestionsNoSearchesAgain) {
    boxes_->answers = {BoxAnswer::no, BoxAnswer::no};
    int searches = 0;
    // The first search finds nothing and the first "No" makes `searches` 1; the second search
    // fails too, and the second "No" writes the file. The third search succeeds, hence two
    // captions.
    boxes_->answered = [&](BoxAnswer) {
        if (++searches == 2) drive_.writeFile("Halvoran/save/b.txt", "");  // in by the third
    };
    EXPECT_FALSE(start(2));
    EXPECT_TRUE(runtime_->engine().files.disc);
    EXPECT_EQ(runtime_->settings().discRoot, drive_.root());
    EXPECT_EQ(captions().size(), 2u);
}

TEST_F(StartupSteps, TheDiscQuestionsCancelGivesUp) {
    boxes_->answers = {BoxAnswer::cancel};
    EXPECT_EQ(start(2), std::optional<ExitStatus>(kExitNormal));
    EXPECT_EQ(captions().size(), 1u);
}

TEST_F(StartupSteps, ShiftHeldRunsInSafeModeWithoutTheDialog) {
    // Both keys are held, so a start-up that looked at Ctrl first would open the dialog and make
    // `runs` 1.
    keyboard_->press(platform::vk::kLeftShift);
    keyboard_->press(platform::vk::kControl);  // safe mode comes first
    EXPECT_FALSE(start(3));
    EXPECT_EQ(captions(), std::vector<std::string>{"起動時の情報"});
    EXPECT_EQ(dialogs_->runs, 0);
    EXPECT_EQ(runtime_->display().state.ddMode, 0);
    EXPECT_EQ(runtime_->soundSettings().dsMode, -1);
    // The settings count as read although no dialog was accepted.
    EXPECT_EQ(runtime_->settings().settingsState, 1);
}

TEST_F(StartupSteps, CtrlHeldOpensTheDialogDespiteTheRegistryKey) {
    // Mode 3 is registered and asks for no disc, so Ctrl is the one reason for the dialog here.
    // The right-hand key counts as well.
    keyboard_->press(platform::vk::kRightControl);
    EXPECT_FALSE(start(3));
    EXPECT_EQ(dialogs_->runs, 1);
    EXPECT_TRUE(captions().empty());
}

TEST_F(StartupSteps, ScrollLockIsSwitchedOff) {
    keyboard_->setScrollLock(true);
    EXPECT_FALSE(start(3));
    // Scroll Lock toggles, so it must be pressed exactly once: a second press would switch it on
    // again.
    EXPECT_EQ(keyboard_->scrollLockPresses, 1);
    EXPECT_FALSE(keyboard_->scrollLockOn());
}

TEST_F(StartupSteps, AJoystickThatHoldsAButtonIsOfferedToBeSwitchedOff) {
    // The joystick value is on the fifth line, after the marker, the version and the two DirectX
    // values. The file may stop there: start-up still goes on. The text is converted to Shift-JIS,
    // the encoding of the settings file.
    game_.writeFile("save/Halvoran.cfg",
                    platform::sjis("# \r\n001...\r\n1...\r\n1...\r\n2...ジョイスティック\r\n"));
    platform::JoystickPosition stuck;
    stuck.buttons = 1u << 3;  // button 4: pad index 5
    pads_->set(0, stuck);
    boxes_->answers = {BoxAnswer::yes};
    EXPECT_FALSE(start(3));
    EXPECT_EQ(captions(), std::vector<std::string>{"ジョイスティック(パッド)設定"});
    // "Yes" switches the joystick off for this run; the pad at rest in the next test leaves it at
    // 1.
    EXPECT_EQ(runtime_->settings().joystick, 0);
}

TEST_F(StartupSteps, AJoystickAtRestOrSwitchedOffIsNotAsked) {
    game_.writeFile("save/Halvoran.cfg",
                    platform::sjis("# \r\n001...\r\n1...\r\n1...\r\n2...ジョイスティック\r\n"));
    // The same settings file as above, so the button held down is all that separates the two
    // tests.
    pads_->set(0, platform::JoystickPosition{});
    EXPECT_FALSE(start(3));
    EXPECT_TRUE(captions().empty());
    EXPECT_EQ(runtime_->settings().joystick, 1);  // opened by the check's reading
}

}  // namespace
}  // namespace korvex
