// Start-up and shutdown as a player meets them: the korvex program run
// headless over a game, a registry file, a settings file and a disc, all in
// temporary folders of the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <thread>

#include "platform/game_folder.h"
#include "platform/text_encoding.h"
#include "shell/settings_file.h"
#include "support/test_game.h"
#include "support/xvfb.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;
using platform::sjis;
using testing::quoted;
using testing::TempGame;

// The settings file of a game that last ran with zoom 2, 30 fps, 32-bit
// DirectX and a Gothic font.
std::string savedSettings(char firstByte = '#') {
    // One value per CRLF line, written as number, three dots and label; the font name comes last,
    // without a line end. The tests compare whole files, so the order and each byte of the labels
    // count.
    std::string text = sjis(
        "# 残念ですが、正常終了しました\r\n001...環境ファイルバージョン\r\n"
        "1...DirectX 使用フラグ\r\n0...DirectX メモリモード（ビデオ／メインメモリ）\r\n"
        "2...ジョイスティック\r\n1...MIDIスイッチ\r\n0...PCM音源スイッチ\r\n"
        "2...DirectSoundスイッチ\r\n0...ウィンドウモード\r\n32...色ビット数モード\r\n"
        "1...半透明モード\r\n2...ズーム\r\n30...レート制限\r\n0...レート表示\r\n"
        "1...ＶＳＹＮＣに同期\r\n2...フリップを使用\r\nＭＳ ゴシック");
    // The marker is a single byte in Shift-JIS, so replacing it moves nothing else.
    text[0] = firstByte;
    return text;
}

// The same file as a run with the registry's DirectX choices writes it back.
std::string rewrittenSettings(const char* ddMode, const char* ddMemory, const char* joystick,
                              const char* dsMode, const char* depth) {
    // The parameters are the five lines that the tests expect to change; the rest is the text of
    // savedSettings, which shows that a run carries those values over.
    return sjis(std::string("# 残念ですが、正常終了しました\r\n001...環境ファイルバージョン\r\n") +
                ddMode + "...DirectX 使用フラグ\r\n" + ddMemory +
                "...DirectX メモリモード（ビデオ／メインメモリ）\r\n" + joystick +
                "...ジョイスティック\r\n1...MIDIスイッチ\r\n0...PCM音源スイッチ\r\n" + dsMode +
                "...DirectSoundスイッチ\r\n0...ウィンドウモード\r\n" + depth +
                "...色ビット数モード\r\n1...半透明モード\r\n2...ズーム\r\n30...レート制限\r\n"
                "0...レート表示\r\n1...ＶＳＹＮＣに同期\r\n2...フリップを使用\r\nＭＳ ゴシック");
}

// Headless, the title call prints "title\tran", which proves that the script ran. A game with
// kLoops never ends by itself and has to be killed.
constexpr const char* kEnds = "call title \"ran\"\ncall end\n";
constexpr const char* kLoops = "again:\ncall wait 1000\ncall goto @again\n";

class StartupRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The programs started by the tests inherit these variables, so their registry file lands
        // under `home_` and not in the user's own folders. They must be set before a program
        // starts.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
            // getenv returns null for an unset variable, and a std::string cannot be made from
            // null, so an empty string is kept instead.
            saved_.emplace_back(name, std::getenv(name) ? std::getenv(name) : "");
            std::filesystem::create_directories(home_.root() / name);
            setenv(name, (home_.root() / name).c_str(), 1);
        }
        game_.writeScript("autoexec", kEnds);
        std::filesystem::create_directories(game_.root() / "save");
    }
    void TearDown() override {
        for (auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    std::filesystem::path registryFile() const {
        return home_.root() / "XDG_CONFIG_HOME" / "korvex" / "registry.ini";
    }
    void writeRegistry(const std::string& values) const {
        // Replaces the whole file, so values from an earlier run do not carry over.
        home_.writeFile("XDG_CONFIG_HOME/korvex/registry.ini",
                        "[software\\Vesk\\Halvoran]\n" + values);
    }
    void install(int instMode) const {
        writeRegistry("InstMode=" + std::to_string(instMode) + "\n");
    }
    std::string registry() const { return read(registryFile()); }
    std::filesystem::path settingsFile() const { return game_.root() / "save" / "Halvoran.cfg"; }
    std::string settings() const { return read(settingsFile()); }
    static std::string read(const std::filesystem::path& path) {
        auto bytes = platform::readWholeFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
    // Waits for the program to end, so the script must be one that ends; use start() for kLoops.
    testing::ProgramRun play(const std::string& options = "") const {
        return testing::runKorvex("--headless " + options + " " + quoted(game_.root()));
    }
    // A copy of the game running in the background until the test ends.
    std::unique_ptr<testing::Program> start() const {
        // The empty first argument is the X display, which a headless run does without.
        return std::make_unique<testing::Program>(
            "", std::vector<std::string>{std::string(KORVEX_BINARY_DIR) + "/korvex", "--headless",
                                         game_.root().string()});
    }
    // Waits until the settings file starts with `byte`.
    bool waitForFirstByte(char byte) const {
        for (int tries = 0; tries < 500; ++tries) {
            if (settings()[0] == byte) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    TempGame home_, game_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Against the file, DirectX memory goes from 0 to 1, the joystick from 2 to 1, DirectSound from 2
// to 1 and the depth from 32 to 24. Zoom 2, rate 30 and the font are read and written back. In the
// registry the install values stay in place and the four choices are added after them.
TEST_F(StartupRun, ANormalRunRewritesTheSettingsFileAndTheRegistryKey) {
    writeRegistry("InstMode=3\nInstPath=" + game_.root().string() + "\n");
    game_.writeFile("save/Halvoran.cfg", savedSettings());
    testing::ProgramRun run = play();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "title\tran\n");
    // The registry's (default) DirectX choices replace the file's; the
    // joystick, on and to be opened, found no pad at the start-up's check.
    EXPECT_EQ(settings(), rewrittenSettings("1", "1", "1", "1", "24"));
    EXPECT_EQ(registry(),
              "[software\\Vesk\\Halvoran]\nInstMode=3\nInstPath=" + game_.root().string() +
                  "\nDD_Mode=1\nDD_Memory=1\nDD_ColorDepth=24\nDS_Mode=1\n");
}

TEST_F(StartupRun, TheRegistryKeysDirectXChoicesWinOverTheFile) {
    // All four values differ from the file's (1, 0, 32 and 2) and from the defaults, so each line
    // of the result shows which source won.
    writeRegistry("InstMode=3\nDD_Mode=0\nDD_Memory=2\nDD_ColorDepth=16\nDS_Mode=0\n");
    game_.writeFile("save/Halvoran.cfg", savedSettings());
    EXPECT_EQ(play().status, 0);
    EXPECT_EQ(settings(), rewrittenSettings("0", "2", "1", "0", "16"));
}

TEST_F(StartupRun, WithoutARegistryKeyTheFileIsReadButNeverWritten) {
    game_.writeFile("save/Halvoran.cfg", savedSettings());
    game_.writeScript("autoexec", kLoops);
    auto running = start();
    std::this_thread::sleep_for(500ms);  // long enough for a marker to appear
    EXPECT_EQ(settings(), savedSettings());
    // Kills the program in mid-run, as in the crash test below, but with no key there is no marker
    // to find afterwards.
    running.reset();
    game_.writeScript("autoexec", kEnds);
    EXPECT_EQ(play().out, "title\tran\n");  // no safe mode: the run left no marker
    EXPECT_EQ(settings(), savedSettings());
    EXPECT_FALSE(std::filesystem::exists(registryFile()));
}

TEST_F(StartupRun, TheRunningMarkerStaysAfterACrashAndTheNextStartIsSafe) {
    install(3);
    game_.writeFile("save/Halvoran.cfg", savedSettings());
    game_.writeScript("autoexec", kLoops);
    auto running = start();
    // Until the marker is there the game may still be starting, and a kill would not count as a
    // crash.
    ASSERT_TRUE(waitForFirstByte('!'));
    std::string marked = settings();
    std::string before = savedSettings();
    // The marker is written over the start of the file in place. It takes 47 bytes, while the old
    // first line has 32 (2 for "# ", 28 for 14 two-byte characters, 2 for the line end), so it
    // reaches into the version line. What follows keeps its offset.
    EXPECT_EQ(marked.substr(0, 47), runningLine());
    EXPECT_EQ(marked.substr(47), before.substr(47));  // the rest untouched
    running.reset();                                  // killed: a crash

    // The looping script has to go first, or play() would never return.
    game_.writeScript("autoexec", kEnds);
    testing::ProgramRun run = play();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "box\tplain\t起動時の情報\t前回正常終了しませんでした\\nsafeモードで実行します\n"
              "title\tran\n");
    // Safe mode: no DirectX, system memory, no joystick, no DirectSound; the
    // file's other values were not read (the defaults are written).
    std::string safe = settings();
    // The safe run ended normally, so the marker is cleared and the next start is an ordinary one.
    EXPECT_EQ(safe[0], '#');
    for (const char* line :
         {"0...DirectX 使用フラグ\r\n", "1...DirectX メモリモード", "1...ジョイスティック\r\n",
          "0...DirectSoundスイッチ\r\n", "1...ズーム\r\n", "00...レート制限\r\n"}) {
        EXPECT_NE(safe.find(sjis(line)), std::string::npos) << line;
    }
    // Safe mode's choices go to the registry key as well, where later starts will find them.
    // DirectSound off is 0 here and in the file, though dsMode is -1 in memory.
    EXPECT_NE(registry().find("DD_Mode=0\nDD_Memory=1\nDD_ColorDepth=24\nDS_Mode=0\n"),
              std::string::npos);
}

TEST_F(StartupRun, ASecondCopyEndsAtOnceWithOneAndTouchesNothing) {
    install(3);
    game_.writeFile("save/Halvoran.cfg", savedSettings());
    game_.writeScript("autoexec", kLoops);
    auto first = start();
    // The second copy may start only when the first is fully up; the marker shows that, and the
    // snapshots below then hold the first copy's finished writes.
    ASSERT_TRUE(waitForFirstByte('!'));
    std::string marked = settings(), key = registry();
    testing::ProgramRun second = play();
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, "");
    // The marker must still be the first copy's: a second copy that rewrote the file would hide a
    // later crash of the first.
    EXPECT_EQ(settings(), marked);
    EXPECT_EQ(registry(), key);
}

TEST_F(StartupRun, TheInstallationModeDecidesWhetherTheDiscIsNeeded) {
    TempGame disc;
    // save/b.txt is the file looked for by default; other.txt is there for the case that names
    // another with -cd.
    disc.writeFile("Halvoran/save/b.txt", "");
    disc.writeFile("Halvoran/other.txt", "");
    const std::string withDisc = "--disc " + quoted(disc.root());
    // The headless boxes print line breaks inside a message as a backslash and an n, so each box
    // stays on one output line.
    const std::string noCd =
        "box\twarning\t起動エラー\tＣＤが入っていません。\\n入れてから起動し直してください。\n";
    const std::string question =
        "box\twarning\t起動の警告\tＣＤが入っていません\\nこのまま起動すると音声が再生されませんが"
        "、"
        "起動しますか？\\n「はい」…このまま起動します\\n「いいえ」…再検索します。ＣＤを入れてしばら"
        "くし"
        "てから押してください\\n「キャンセル」…起動を断念します\n";
    struct Case {
        int instMode;  // -1: no key
        std::string options;
        std::string out;
    };
    // The name may follow -cd directly or after a space. In the long case the shell turns the
    // doubled backslash into one, giving save\b.txt.long, whose first 10 characters are
    // save\b.txt, the file on the disc. Mode 9 behaves like 3.
    for (const Case& c : {
             Case{-1, "", "title\tran\n"},
             Case{0, "", noCd},
             Case{1, "", noCd},
             Case{2, "", question + "title\tran\n"},  // headless: "はい", on without the disc
             Case{3, "", "title\tran\n"},
             Case{9, "", "title\tran\n"},
             Case{0, withDisc, "title\tran\n"},
             Case{1, withDisc + " -cdnone.txt", noCd},
             Case{1, withDisc + " -cd other.txt", "title\tran\n"},
             Case{1, withDisc + " -cdsave\\\\b.txt.long", "title\tran\n"},  // cut to 10
             Case{2, withDisc, "title\tran\n"},
         }) {
        // Each case sets up the key anew, because the run before it may have written to the same
        // registry file.
        if (c.instMode >= 0) {
            install(c.instMode);
        } else {
            std::filesystem::remove(registryFile());
        }
        testing::ProgramRun run = play(c.options);
        // Giving up for want of a disc also ends with 0, so only the output tells the cases apart.
        EXPECT_EQ(run.status, 0) << c.instMode << " " << c.options;
        EXPECT_EQ(run.out, c.out) << c.instMode << " " << c.options;
    }
}

TEST_F(StartupRun, FilesMissingFromTheGameAreReadFromTheDisc) {
    TempGame disc;
    // The upper-case names check that the disc is searched without regard to case: start-up asks
    // for save\b.txt.
    disc.writeFile("HALVORAN/SAVE/B.TXT", "");
    disc.writeFile("HALVORAN/obj/autoexec.o",
                   testing::assembleOrFail("call title \"from the disc\"\ncall end\n"));
    // With the game's own copy gone, the title can only come from the disc.
    std::filesystem::remove(game_.root() / "obj" / "autoexec.o");
    install(1);
    testing::ProgramRun run = play("--disc " + quoted(disc.root()));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "title\tfrom the disc\n");
    // Without the disc the start-up file is missing: the start fails.
    install(3);
    run = play();
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.out.find("起動時のエラー"), std::string::npos);
}

TEST_F(StartupRun, RegisteringAndUnregistering) {
    // Another program's section, which must come through registering, playing and unregistering
    // unchanged.
    home_.writeFile("XDG_CONFIG_HOME/korvex/registry.ini", "[Other]\nX=1\n");
    testing::ProgramRun run =
        testing::runKorvex("--register " + quoted(game_.root()) + " --inst-mode 2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(registry(), "[Other]\nX=1\n[software\\Vesk\\Halvoran]\nInstMode=2\nInstPath=" +
                              game_.root().string() + "\n");
    testing::ProgramRun played = play();  // InstMode 2 without the disc: the question first
    EXPECT_EQ(played.out.rfind("box\twarning\t起動の警告\t", 0), 0u);
    EXPECT_NE(played.out.find("title\tran\n"), std::string::npos);
    EXPECT_EQ(testing::runKorvex("--unregister").status, 0);
    // The whole section goes, including the DirectX values that the run in between added to it.
    EXPECT_EQ(registry(), "[Other]\nX=1\n");
    // A folder that does not exist and a mode that is no number are both refused with 2.
    EXPECT_EQ(testing::runKorvex("--register /no/such/folder").status, 2);
    EXPECT_EQ(testing::runKorvex("--register " + quoted(game_.root()) + " --inst-mode x").status,
              2);
}

}  // namespace
}  // namespace korvex
