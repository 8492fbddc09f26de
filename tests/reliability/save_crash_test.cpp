// Saves survive kill -9: a registered game rewrites two save files and a
// data file in a loop, carrying a generation number on from run to run, and
// is killed with SIGKILL at random moments. After every kill each file must
// hold one generation's complete content, never older than what was seen
// before, and the settings file must be the one the last clean run wrote,
// with or without the running marker over its start. After one more clean
// run the folders hold nothing but these files.
//
// KORVEX_KILLS sets the number of kills (20 unless set; CI's long form sets
// a few hundred).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "platform/game_folder.h"
#include "script/save_encoding.h"
#include "shell/settings_file.h"
#include "support/test_game.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// What the game pads each file with: the first bytes of this text, then zeros.
constexpr std::string_view kFill =
    "The quick brown fox jumps over the lazy dog; 0123456789 "
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz!";

// Generation g: the record of g, (g * 7919) % 4000 + 1 bytes of fill, the
// record of g again; the size changes with every generation.
std::string writeFile(const char* name, int mode) {
    return std::string("push $9\ncall fopen \"") + name + "\" " + std::to_string(mode) +
           "\nassign\ncall fsave $9 $0\ncall fwrite $9 $1 $2\ncall fsave $9 $0\n"
           "call fclose $9\n";
}

const std::string kGame = std::string(R"(
    push $1
    push ")") + std::string(kFill) +
                          R"("
    assign
    push $0
    push 0
    assign
    push $9
    call fopen "a.sav" 2
    assign
    push @loop
    push $9
    push -1
    eq
    call nifgoto                 ; no save yet: generation 0
    call fload $9 $0
    call fclose $9
loop:
    push $0
    inc
    push $2
    push $0
    push 7919
    mul
    push 4000
    mod
    push 1
    add
    assign
)" + writeFile("a.sav", 3) +
                          writeFile("b.sav", 3) + writeFile("c.dat", 1) + R"(
    call wait 1
    push @loop
    call goto
)";

Bytes record(std::int32_t g) {
    Bytes r = {0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        r.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(g) >> (8 * i)));
    return r;
}

Bytes contentOf(std::int32_t g) {
    Bytes content = record(g);
    std::int64_t n = std::int64_t{g} * 7919 % 4000 + 1;
    for (std::int64_t i = 0; i < n; ++i)
        content.push_back(i < std::int64_t(kFill.size()) ? std::uint8_t(kFill[std::size_t(i)]) : 0);
    Bytes last = record(g);
    content.insert(content.end(), last.begin(), last.end());
    return content;
}

// The generation a file's content holds, or -1 when it is no generation's
// complete content.
std::int32_t generationOf(const Bytes& content) {
    if (content.size() < 12) return -1;
    std::int32_t g = 0;
    for (int i = 0; i < 4; ++i)
        g |= std::int32_t{content[8 + std::size_t(i)]} << (8 * i);
    return g > 0 && content == contentOf(g) ? g : -1;
}

struct GameFile {
    const char* path;
    bool encoded;
};
constexpr GameFile kFiles[] = {{"save/a.sav", true}, {"save/b.sav", true}, {"data/c.dat", false}};

class KilledGame {
public:
    KilledGame() {
        game_.writeScript("autoexec", kGame);
        fs::create_directories(game_.root() / "save");
        fs::create_directories(game_.root() / "data");
    }

    // Starts korvex with `options` and the game folder; the test's own user
    // folders hold the registry and the lock.
    pid_t start(const std::vector<std::string>& options) const {
        std::vector<std::string> args = {KORVEX_BINARY_DIR "/korvex"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(game_.root().string());
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return error == 0 ? pid : -1;
    }

    pid_t play() const { return start({"--headless"}); }

    // Plays until `turns` have passed; false (with a failure) unless it ends so.
    bool playCleanly(int turns) const {
        pid_t pid = start({"--headless", "--max-turns", std::to_string(turns)});
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return false;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        return WIFEXITED(status) && WEXITSTATUS(status) == 3;
    }

    // The settings file as a clean exit leaves it: the clean-exit line, the
    // version and 15 more lines, the last (the font) without a line end.
    // Kept as what later kills may show.
    bool takeCleanSettings() {
        std::optional<Bytes> bytes = platform::readWholeFile(settingsPath());
        if (!bytes) {
            ADD_FAILURE() << "no settings file after a clean run";
            return false;
        }
        std::string text(bytes->begin(), bytes->end());
        std::size_t lineEnds = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2))
            ++lineEnds;
        bool complete = !text.starts_with("!") && lineEnds == 16 &&
                        text.find("\r\n001...") != std::string::npos;
        if (!complete) {
            ADD_FAILURE() << "the settings file is not complete after a clean run:\n" << text;
            return false;
        }
        cleanSettings_ = text;
        return true;
    }

    // Checks every file that exists; false (with a failure) on a damaged or
    // older one. Counts the files checked.
    bool check(const char* when) {
        std::optional<Bytes> settings = platform::readWholeFile(settingsPath());
        if (!settings) {
            ADD_FAILURE() << "the settings file vanished " << when;
            return false;
        }
        std::string text(settings->begin(), settings->end());
        std::string marked =
            std::string(runningLine()) + cleanSettings_.substr(runningLine().size());
        ++filesChecked;
        if (text != cleanSettings_ && text != marked) {
            ADD_FAILURE() << "the settings file changed " << when;
            return false;
        }
        for (const GameFile& file : kFiles) {
            std::optional<Bytes> bytes = platform::readWholeFile(game_.root() / file.path);
            if (!bytes) {
                if (seen_[file.path] == 0) continue;  // not written yet
                ADD_FAILURE() << file.path << " vanished " << when;
                return false;
            }
            Bytes content = *bytes;
            if (file.encoded) {
                DecodedSave decoded = decodeSave(*bytes);
                if (decoded.status != SaveDecodeStatus::ok) {
                    ADD_FAILURE() << file.path << " does not decode " << when;
                    return false;
                }
                content = decoded.content;
            }
            std::int32_t g = generationOf(content);
            ++filesChecked;
            if (g < 0 || g < seen_[file.path]) {
                ADD_FAILURE() << file.path << " holds " << g << " after " << seen_[file.path] << " "
                              << when;
                return false;
            }
            seen_[file.path] = g;
        }
        return true;
    }

    std::size_t entriesIn(const char* folder) const {
        auto dir = fs::directory_iterator(game_.root() / folder);
        return static_cast<std::size_t>(std::distance(dir, fs::directory_iterator()));
    }

    std::int32_t generation() { return seen_["save/a.sav"]; }
    fs::path settingsPath() const { return game_.root() / "save/Halvoran.cfg"; }
    int filesChecked = 0;

private:
    testing::TempGame game_;
    std::string cleanSettings_;
    std::map<std::string, std::int32_t> seen_;
};

int killCount() {
    const char* text = std::getenv("KORVEX_KILLS");
    int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 20;
}

void killAndWait(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

TEST(SaveCrashSafety, EveryFileIsOldOrNewAfterAKill) {
    KilledGame game;
    // Registered, the game keeps a settings file; a first clean run makes it.
    pid_t registration = game.start({"--register"});
    ASSERT_GT(registration, 0);
    ASSERT_EQ(waitpid(registration, nullptr, 0), registration);
    ASSERT_TRUE(game.playCleanly(5));
    ASSERT_TRUE(game.takeCleanSettings());
    ASSERT_TRUE(game.check("after the first run"));

    // How long a run takes to write a few generations: the kills fall
    // anywhere from before the first write to well after it.
    Clock::time_point begin = Clock::now();
    pid_t first = game.play();
    ASSERT_GT(first, 0);
    std::int32_t before = game.generation();
    while (game.generation() < before + 3 && Clock::now() - begin < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(game.check("while it runs"));
    }
    killAndWait(first);
    ASSERT_GE(game.generation(), before + 3) << "the game wrote nothing";
    auto window = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin) * 2;

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::int64_t> delay(0, window.count());
    const int kills = killCount();
    std::size_t mostLeftOver = 0;
    for (int k = 0; k < kills; ++k) {
        pid_t pid = game.play();
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        killAndWait(pid);
        ASSERT_TRUE(game.check(("after kill " + std::to_string(k + 1)).c_str()));
        mostLeftOver = std::max(mostLeftOver, game.entriesIn("save") + game.entriesIn("data") - 4);
    }

    // A clean run removes what the killed ones left and writes on.
    std::int32_t beforeCleanRun = game.generation();
    ASSERT_TRUE(game.playCleanly(20));
    ASSERT_TRUE(game.takeCleanSettings());
    ASSERT_TRUE(game.check("after the clean run"));
    EXPECT_GT(game.generation(), beforeCleanRun);
    EXPECT_EQ(game.entriesIn("save"), 3u) << "only the saves and the settings are left";
    EXPECT_EQ(game.entriesIn("data"), 1u);
    std::cout << kills << " kills, " << game.filesChecked << " files checked, generation "
              << game.generation() << ", at most " << mostLeftOver
              << " temporary files left at once, kills within " << window.count() / 1000
              << " ms of the start\n";
}

}  // namespace
}  // namespace korvex
