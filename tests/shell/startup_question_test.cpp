// The disc question of installation mode 2 with every answer: a runtime
// over the headless platform whose message boxes answer as the test says.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>

#include "shell/registry.h"
#include "shell/startup.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using platform::BoxAnswer;
using testing::TempGame;

class AnsweringBoxes final : public platform::MessageBoxes {
public:
    AnsweringBoxes(std::deque<BoxAnswer> answers, std::function<void(BoxAnswer)> answered)
        : answers_(std::move(answers)), answered_(std::move(answered)) {}
    platform::BoxAnswer show(platform::BoxKind, platform::BoxButtons, std::string_view caption,
                             std::string_view) override {
        captions.emplace_back(caption);
        // With no answers left it cancels, which gives up the start, so an unexpected further
        // question cannot repeat for ever.
        BoxAnswer answer = answers_.empty() ? BoxAnswer::cancel : answers_.front();
        if (!answers_.empty()) answers_.pop_front();
        // Runs before the answer is returned, so a disc put in here is already there when start-up
        // searches again.
        answered_(answer);
        return answer;
    }
    std::vector<std::string> captions;

private:
    std::deque<BoxAnswer> answers_;
    std::function<void(BoxAnswer)> answered_;
};

// Holds copies, because the runtime and its boxes are gone once startWith returns.
struct Outcome {
    std::optional<ExitStatus> stop;
    std::vector<std::string> captions;
    bool disc;
};

// InstMode 2 and an empty disc drive; a "No" puts the disc in.
Outcome startWith(std::deque<BoxAnswer> answers) {
    TempGame game, drive;
    std::ostringstream sink;
    platform::Platform headless = platform::makeHeadlessPlatform(sink);
    headless.registry = platform::makeRegistryFile(game.root() / "registry.ini");
    // The mode has to be registered before `headless` is moved into the runtime; startUp finds it
    // there.
    EXPECT_TRUE(registerGame(*headless.registry, game.root(), 2));
    auto boxes = std::make_unique<AnsweringBoxes>(std::move(answers), [&](BoxAnswer answer) {
        if (answer == BoxAnswer::no) drive.writeFile("Halvoran/save/b.txt", "");
    });
    // Ownership passes to the platform and then to the runtime, so this pointer is good only while
    // `runtime` lives.
    AnsweringBoxes* shown = boxes.get();
    headless.boxes = std::move(boxes);
    Runtime runtime(std::move(headless), game.root());
    Outcome outcome;
    // The file looked for, save\b.txt, is the one the "No" answer writes under the drive's
    // Halvoran folder.
    outcome.stop = startUp(runtime, {"save\\b.txt", drive.root()});
    outcome.captions = shown->captions;
    outcome.disc = runtime.engine().files.disc.has_value();
    return outcome;
}

TEST(DiscQuestion, YesGoesOnWithoutNoSearchesAgainCancelGivesUp) {
    Outcome yes = startWith({BoxAnswer::yes});
    // An empty `stop` means that start-up goes on; a status means that the program ends with it.
    EXPECT_FALSE(yes.stop);
    EXPECT_FALSE(yes.disc);
    EXPECT_EQ(yes.captions.size(), 1u);

    Outcome no = startWith({BoxAnswer::no});  // the disc is in by the second search
    EXPECT_FALSE(no.stop);
    EXPECT_TRUE(no.disc);
    EXPECT_EQ(no.captions.size(), 1u);

    Outcome cancel = startWith({BoxAnswer::cancel});
    EXPECT_EQ(cancel.stop, std::optional<ExitStatus>(kExitNormal));
    EXPECT_EQ(cancel.captions.size(), 1u);
}

}  // namespace
}  // namespace korvex
