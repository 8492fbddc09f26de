// The random input of soak runs: deterministic for a seed, every kind of
// input a player gives, key and button states that match the events, and
// through the runner's --random-input the game sees it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "platform/key_codes.h"
#include "platform/random_input.h"
#include "support/test_game.h"

namespace korvex {
namespace {

// Writes every event as a line, with the key state the event comes with.
class Recorder final : public platform::WindowEvents {
public:
    explicit Recorder(const platform::Keyboard& keys) : keys_(keys) {}
    std::ostringstream log;
    std::map<std::string, int> kinds;
    platform::PixelPoint lastMove;
    bool buttonStatesMatch = true;

    void windowClosed() override { note("closed"); }
    void endRequested() override { note("end"); }
    void windowExposed() override {}
    void windowActivated(bool) override {}
    void windowSized(bool) override {}
    void displaySettingsChanged() override {}
    void altEnterPressed() override {}
    void fullScreenPointer(std::int32_t, bool) override {}
    void menuInitialisation() override {}
    void menuLoopEntered() override {}
    void menuLoopLeft() override {}
    void menuCommand(std::int32_t) override {}
    void mouseMoved(platform::PixelPoint p) override {
        lastMove = p;
        note("move " + std::to_string(p.x) + "," + std::to_string(p.y));
        kinds["move"]++;
    }
    void mouseButton(platform::MouseButton button, bool down) override {
        std::uint8_t code = button == platform::MouseButton::left    ? platform::vk::kLeftButton
                            : button == platform::MouseButton::right ? platform::vk::kRightButton
                                                                     : platform::vk::kMiddleButton;
        buttonStatesMatch &= keys_.isDown(code) == down;
        note("button " + std::to_string(static_cast<int>(button)) + (down ? " down" : " up"));
        kinds[down ? "button down" : "button up"]++;
    }
    void mouseWheel(std::int32_t delta) override {
        note("wheel " + std::to_string(delta));
        kinds[delta == 120 || delta == -120 ? "wheel" : "odd wheel"]++;
    }
    void charactersTyped(std::string_view utf8) override {
        note("typed " + std::string(utf8));
        kinds["typed"]++;
    }

private:
    void note(const std::string& what) {
        std::string held;
        for (int code = 0; code < 256; ++code)
            if (keys_.isDown(static_cast<std::uint8_t>(code))) held += " " + std::to_string(code);
        log << what << " |" << held << "\n";
    }
    const platform::Keyboard& keys_;
};

struct Played {
    std::string log;
    std::map<std::string, int> kinds;
    bool buttonStatesMatch;
    bool pointerFollows;
    std::set<int> keysSeenDown;
};

// Pumps a headless window with random input `pumps` times (each pump is one
// reading of the virtual clock: a millisecond).
Played play(std::uint64_t seed, int pumps) {
    std::ostringstream diagnostics;
    platform::Platform p = platform::makeHeadlessPlatform(diagnostics);
    platform::addRandomInput(p, seed);
    p.window->place({0, 0, 320, 240});
    Recorder recorder(*p.keyboard);
    Played played;
    played.pointerFollows = true;
    for (int i = 0; i < pumps; ++i) {
        p.window->pumpEvents(recorder);
        platform::PixelPoint at = p.window->cursorPosition();
        if (recorder.kinds["move"] > 0) {
            played.pointerFollows &= at.x == recorder.lastMove.x && at.y == recorder.lastMove.y;
        }
        for (int code = 0; code < 256; ++code)
            if (p.keyboard->isDown(static_cast<std::uint8_t>(code))) played.keysSeenDown.insert(code);
    }
    played.log = recorder.log.str();
    played.kinds = recorder.kinds;
    played.buttonStatesMatch = recorder.buttonStatesMatch;
    return played;
}

TEST(RandomInput, TheSameSeedPlaysTheSameAndAnotherOtherwise) {
    Played first = play(7, 20000), again = play(7, 20000), other = play(8, 20000);
    EXPECT_EQ(first.log, again.log);
    EXPECT_NE(first.log, other.log);
    EXPECT_GT(first.log.size(), 1000u);
}

TEST(RandomInput, GivesEveryKindOfInputWithMatchingStates) {
    Played played = play(11, 60000);  // a minute: some 600 things happen
    for (const char* kind : {"move", "button down", "button up", "wheel", "typed"})
        EXPECT_GT(played.kinds[kind], 10) << kind;
    EXPECT_EQ(played.kinds["odd wheel"], 0);
    EXPECT_TRUE(played.buttonStatesMatch);
    EXPECT_TRUE(played.pointerFollows);
    // The arrows, Return, Space and Z are among the keys held at some time.
    for (int code : {platform::vk::kLeft, platform::vk::kUp, platform::vk::kRight,
                     platform::vk::kDown, platform::vk::kReturn, platform::vk::kSpace, std::uint8_t{'Z'}})
        EXPECT_TRUE(played.keysSeenDown.count(code)) << code;
    // Every move lands in the 320 x 240 picture area.
    std::istringstream lines(played.log);
    for (std::string line; std::getline(lines, line);) {
        int x = -1, y = -1;
        if (std::sscanf(line.c_str(), "move %d,%d", &x, &y) == 2) {
            ASSERT_TRUE(x >= 0 && x < 320 && y >= 0 && y < 240) << line;
        }
    }
}

// Through the runner: the game reads the pointer the random input moves, the
// same for the same seed; without the option it stays at the corner.
TEST(RandomInput, TheRunnerOptionFeedsTheGame) {
    testing::TempGame game;
    game.writeScript("autoexec", R"(
        call screen 320 240 32 4
    loop:
        push $0
        call mouse 0
        assign
        push $1
        call mouse 1
        assign
        call title "{$0} {$1}"
        push $9
        call waitframe
        assign
        push @loop
        call goto
    )");
    auto run = [&](const std::string& options) {
        testing::ProgramRun r = testing::runKorvex("--headless --max-turns 400 " + options + " " +
                                                   testing::quoted(game.root()));
        EXPECT_EQ(r.status, 3) << r.out;
        std::set<std::string> titles;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("title\t")) titles.insert(line);
        return std::make_pair(r.out, titles);
    };
    auto [seven, sevenTitles] = run("--random-input 7");
    auto [sevenAgain, sevenAgainTitles] = run("--random-input 7");
    auto [none, noneTitles] = run("");
    EXPECT_EQ(seven, sevenAgain);
    EXPECT_GT(sevenTitles.size(), 10u);
    EXPECT_LE(noneTitles.size(), 2u);  // the corner, before and after the window's placing
    EXPECT_EQ(testing::runKorvex("--random-input x .").status, 2);
    EXPECT_EQ(testing::runKorvex("--random-input").status, 2);
}

}  // namespace
}  // namespace korvex
