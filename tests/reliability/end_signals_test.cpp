// SIGTERM, SIGINT and SIGHUP end a run as closing the window does, without
// the question: whatever is open (the main loop's wait, a message box, a
// dialog, the property sheet, a menu, a movie) closes at once, the settings
// file is written as at every end, and the process then ends by the signal
// it got. Headless and in a window under a private Xvfb server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

#include "platform/end_signals.h"
#include "platform/game_folder.h"
#include "platform/media_encoding.h"
#include "platform/menu.h"
#include "shell/registry.h"
#include "shell/settings_file.h"
#include "support/real_window.h"
#include "support/test_game.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct EndSignal {
    int number;
    const char* name;
};
constexpr EndSignal kEndSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// The longest a run may take from the signal to its end; it takes a few
// tens of milliseconds (the waits look at the signal every 100 ms).
constexpr auto kPromptly = 3s;

std::string settingsText(const fs::path& game) {
    std::optional<std::vector<std::uint8_t>> bytes =
        platform::readWholeFile(game / "save" / "Halvoran.cfg");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

bool markedRunning(const std::string& settings) { return settings.starts_with(runningLine()); }

// As the end of a run writes it: its 17 lines, without the running marker.
bool writtenAtTheEnd(const std::string& settings) {
    std::size_t lineEnds = 0;
    for (std::size_t at = settings.find("\r\n"); at != std::string::npos;
         at = settings.find("\r\n", at + 2))
        ++lineEnds;
    return !markedRunning(settings) && lineEnds == 16;
}

// The game: a screen, the title "playing", then `opening` (what stays open)
// and a wait without end.
std::string gameScript(const std::string& opening) {
    return "call screen 320 240 32 4\ncall title \"playing\"\n" + opening +
           "\nloop:\ncall wait 100\npush @loop\ncall goto\n";
}

TEST(EndSignals, AreNotedAndEndTheProcessByTheSameSignal) {
    for (const EndSignal& s : kEndSignals) {
        pid_t child = fork();
        if (child == 0) {
            platform::watchEndSignals();
            raise(s.number);
            if (platform::endSignal() != s.number) _exit(10);  // not noted, or another
            platform::forgetEndSignal();
            if (platform::endSignalled()) _exit(11);
            raise(s.number);
            platform::endBySignal(platform::endSignal());
            _exit(12);  // the signal did not end it
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << s.name << ": exit " << WEXITSTATUS(status);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), s.number) << s.name;
        }
    }
}

// A headless korvex whose standard error the test reads.
class HeadlessRun {
public:
    HeadlessRun(const fs::path& game, const std::vector<std::string>& options) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 2);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            close(fds[0]);
            std::vector<std::string> args{KORVEX_BINARY_DIR "/korvex", "--headless"};
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(game.string());
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~HeadlessRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // Reads standard error until `line` came; false when it did not within
    // `timeout` (or the run ended first).
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout) {
        auto end = Clock::now() + timeout;
        while (text_.find(line + "\n") == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return false;
        }
        return true;
    }

    // The wait status, or nothing when the run did not end within `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            readSome(10);
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
        }
        return std::nullopt;
    }

    bool signal(int number) const { return pid_ > 0 && kill(pid_, number) == 0; }
    const std::string& text() const { return text_; }

private:
    bool readSome(int timeout_ms) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return true;
        char buffer[4096];
        ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        text_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
};

// Headless nothing waits but the game (a movie takes its length in game
// time, a fraction of a second): the signal comes while the game waits in
// its loop.
TEST(EndSignals, EndAHeadlessRunAsClosingTheWindowDoes) {
    testing::TempGame game;
    game.writeScript("autoexec", gameScript(""));
    fs::create_directories(game.root() / "save");
    ASSERT_EQ(testing::runKorvex("--register " + testing::quoted(game.root())).status, 0);
    // A first clean run writes the settings file that the next marks as running.
    ASSERT_EQ(testing::runKorvex("--headless --max-turns 5 " + testing::quoted(game.root())).status,
              3);
    for (const EndSignal& s : kEndSignals) {
        HeadlessRun run(game.root(), {});
        ASSERT_TRUE(run.waitForLine("title\tplaying", 20s)) << s.name << "\n" << run.text();
        std::this_thread::sleep_for(200ms);  // the game well into its wait
        EXPECT_TRUE(markedRunning(settingsText(game.root()))) << s.name;
        auto sent = Clock::now();
        ASSERT_TRUE(run.signal(s.number));
        std::optional<int> status = run.wait(10s);
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
        ASSERT_TRUE(status) << s.name << " did not end the run";
        std::cout << "headless " << s.name << ": ended in " << took.count() << " ms\n";
        EXPECT_LT(took, kPromptly) << s.name;
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == s.number)
            << s.name << ": status " << *status;
        EXPECT_TRUE(writtenAtTheEnd(settingsText(game.root()))) << s.name;
        EXPECT_EQ(run.text().find("Halvoranを終了します"), std::string::npos) << s.name << ": asked";
    }
}

// 160 x 120 grey pictures for 20 s.
void writeClip(const fs::path& file) {
    platform::RgbImage picture{160, 120, std::vector<std::uint32_t>(160 * 120, 0x808080)};
    fs::create_directories(file.parent_path());
    std::string error;
    ASSERT_TRUE(platform::writeMovieFile(
        file, "rawvideo", std::vector<platform::RgbImage>(200, picture), 10, {}, error))
        << error;
}

class EndSignalsInAWindow : public testing::RealWindowTest {
public:
    // What is open when the signal comes: what the game does after its
    // title (`opening`), then what the test does (`open`, false when it did
    // not see the thing open).
    struct Situation {
        const char* name;
        std::string opening;
        std::function<bool(EndSignalsInAWindow&)> open;
    };

    void endEachSignalWhile(const Situation& situation) {
        game_.writeScript("autoexec", gameScript(situation.opening));
        for (const EndSignal& s : kEndSignals) {
            std::string what = std::string(situation.name) + ", " + s.name;
            auto korvex = start({});
            main_ = xvfb_->findWindow("^(playing|movie)$");
            ASSERT_NE(main_, 0u) << what;
            ASSERT_TRUE(xvfb_->waitViewable(main_)) << what;
            if (!situation.open(*this)) {
                if (const char* keep = std::getenv("KORVEX_KEEP_SCREENSHOT")) {
                    xvfb_->run(std::string("import -window root ") + keep);
                }
                FAIL() << what << ": not open";
            }
            std::this_thread::sleep_for(300ms);
            EXPECT_TRUE(markedRunning(settingsText(game_.root()))) << what;
            auto sent = Clock::now();
            ASSERT_TRUE(korvex->sendSignal(s.number)) << what;
            std::optional<int> status = korvex->wait(10s);
            auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
            ASSERT_TRUE(status) << what << ": the run went on";
            std::cout << "window, " << what << ": ended in " << took.count() << " ms\n";
            EXPECT_LT(took, kPromptly) << what;
            EXPECT_EQ(*status, 128 + s.number) << what;
            EXPECT_TRUE(writtenAtTheEnd(settingsText(game_.root())))
                << what << ":\n"
                << settingsText(game_.root());
        }
    }

    bool shows(const std::string& caption) const {
        unsigned long window = xvfb_->findWindow(caption, 10s);
        return window != 0 && xvfb_->waitViewable(window);
    }
    // The pointer rests over the main window, which then has the keyboard
    // (there is no window manager), and the keys go to it.
    void keys(const std::string& keys) const {
        std::string id = std::to_string(main_);
        xvfb_->run("xdotool mousemove --window " + id + " 160 120");
        std::this_thread::sleep_for(200ms);
        xvfb_->run("xdotool key --delay 60 --window " + id + " " + keys);
    }

    const testing::Xvfb& xvfb() const { return *xvfb_; }

    unsigned long main_ = 0;
};

TEST_F(EndSignalsInAWindow, WhileTheGameWaits) {
    endEachSignalWhile({"waiting", "", [](EndSignalsInAWindow&) { return true; }});
}

TEST_F(EndSignalsInAWindow, WhileAWarningBoxIsOpen) {
    game_.writeFile("save/bad.sav", "not a save");
    endEachSignalWhile({"warning box", "push $9\ncall fopen \"bad.sav\" 2\nassign",
                        [](EndSignalsInAWindow& t) { return t.shows("^ゲームデータの読み込み$"); }});
}

TEST_F(EndSignalsInAWindow, WhileTheQuestionBeforeQuittingIsOpen) {
    endEachSignalWhile({"quit question", "", [](EndSignalsInAWindow& t) {
                            return t.xvfb().closeWindow(t.main_) && t.shows("^Halvoran for Win32$");
                        }});
}

TEST_F(EndSignalsInAWindow, WhileADialogIsOpen) {
    endEachSignalWhile({"font dialog", "call fontdialog",
                        [](EndSignalsInAWindow& t) { return t.shows("^フォント選択$"); }});
    endEachSignalWhile({"settings sheet", "", [](EndSignalsInAWindow& t) {
                            // 設定 > 全体設定; Return again when the menu
                            // took the first one too early.
                            t.keys("alt+d");
                            for (int tries = 0; tries < 3; ++tries) {
                                t.keys("Return");
                                unsigned long sheet = t.xvfb().findWindow("^環境設定$", 3s);
                                if (sheet != 0) return t.xvfb().waitViewable(sheet);
                            }
                            return false;
                        }});
}

TEST_F(EndSignalsInAWindow, WhileAMenuIsOpen) {
    endEachSignalWhile({"menu", "", [](EndSignalsInAWindow& t) {
                            // ファイル(F) opens over the top left of the black screen.
                            auto corner = [&t] {
                                platform::PixelRect r = t.xvfb().geometry(t.main_);
                                std::optional<platform::RgbImage> screen = t.xvfb().screenshot();
                                return screen ? screen->at(r.x + 20, r.y + platform::kMenuBarHeight +
                                                                         6)
                                              : 0xDEADu;
                            };
                            std::uint32_t before = corner();
                            t.keys("alt+f");
                            for (int tries = 0; tries < 30; ++tries) {
                                std::this_thread::sleep_for(100ms);
                                if (corner() != before) return true;
                            }
                            return false;
                        }});
}

TEST_F(EndSignalsInAWindow, WhileAMoviePlays) {
    writeClip(game_.root() / "movie" / "clip.avi");
    endEachSignalWhile({"movie", "call title \"movie\"\ncall movie \"clip\"",
                        [](EndSignalsInAWindow& t) { return t.shows("^movie$"); }});
}

// During start-up nothing is written yet: the run ends as "出直してきます"
// does, leaving the files as they were, and by the signal. Both kinds of
// start-up window: the settings dialog (without a registry key) and a box
// (safe mode after a run that did not end).
TEST_F(EndSignalsInAWindow, DuringStartUp) {
    game_.writeScript("autoexec", gameScript(""));
    const std::string clean = settingsText(game_.root());
    const std::string marked =
        std::string(runningLine()) + clean.substr(std::min(clean.size(), runningLine().size()));
    struct Case {
        const char* caption;
        bool registered;
        const std::string& settings;
    };
    for (const Case& c : {Case{"^ゲームの設定$", false, clean}, Case{"^起動時の情報$", true, marked}}) {
        auto registry = platform::makeRegistryFile(platform::userRegistryFile());
        ASSERT_TRUE(c.registered ? registerGame(*registry, game_.root(), 3)
                                 : unregisterGame(*registry));
        game_.writeFile("save/Halvoran.cfg", c.settings);
        for (const EndSignal& s : kEndSignals) {
            std::string what = std::string(c.caption) + ", " + s.name;
            auto korvex = start({});
            ASSERT_TRUE(shows(c.caption)) << what;
            auto sent = Clock::now();
            ASSERT_TRUE(korvex->sendSignal(s.number));
            std::optional<int> status = korvex->wait(10s);
            auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
            ASSERT_TRUE(status) << what << ": it stayed";
            std::cout << "window, start-up " << what << ": ended in " << took.count() << " ms\n";
            EXPECT_LT(took, kPromptly) << what;
            EXPECT_EQ(*status, 128 + s.number) << what;
            EXPECT_EQ(settingsText(game_.root()), c.settings) << what;
            EXPECT_EQ(xvfb_->findWindow("^playing$", 0ms), 0u) << what << ": the game started";
        }
    }
}

}  // namespace
}  // namespace korvex
