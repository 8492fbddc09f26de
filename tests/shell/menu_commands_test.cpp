// The menu commands as --menu issues them, the help boxes' texts, and the
// main window's procedure for closing and the menu loop.
#include "shell/menu_commands.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"
#include "shell/info_boxes.h"
#include "shell/main_menu.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::boxes;
using testing::TempGame;
using testing::TestRuntime;
using testing::titles;

// A game that makes its screen, then shows the screen mode as its title
// twice a second; the commands run after its first turn.
struct MenuRun {
    // The whole game runs inside the constructor, so a test only looks at the state and the output
    // left afterwards. The script loops for ever: a run ends by a command or by the turn limit.
    explicit MenuRun(std::vector<std::int32_t> commands, long turns = 2000) {
        // copy_file makes no directories and throws if the target's folder is absent, so this
        // comes first.
        std::filesystem::create_directories(folder.root() / "parts");
        std::filesystem::copy_file(std::string(KORVEX_BINARY_DIR) + "/demo/parts/sysfont.bmp",
                                   folder.root() / "parts" / "sysfont.bmp");
        folder.writeScript("autoexec", R"(
            call screen 64 48 32 4
        again:
            call wait 500
            push $0
            call 0x30a -1
            assign
            call title "{$0}"
            call goto @again
        )");
        test = std::make_unique<TestRuntime>(folder.root());
        // Must be set before run(), which issues them.
        test->menuCommands = std::move(commands);
        status = test->run(turns);
    }
    Runtime& runtime() { return test->runtime(); }
    // Declared before the runtime, so it is destroyed after it: members go in reverse order.
    TempGame folder;
    std::unique_ptr<TestRuntime> test;
    ExitStatus status;
};

TEST(MenuCommands, TheHelpBoxesAreInformationBoxes) {
    MenuRun run({kMenuVersion, kMenuCpuInfo, kMenuEnvironment});
    // A box is one line of tab-separated fields: the word box, its kind, its title and its text,
    // where a line break is written as a backslash and an n. Comparing rfind(..., 0) with 0 tests
    // for a prefix, which leaves the rest of the text free to differ between machines.
    std::vector<std::string> shown = boxes(run.test->lines());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].rfind("box\tinfo\tバージョン情報\tKorvex\\nファイル名 : korvex\\n", 0), 0u);
    EXPECT_EQ(shown[1].rfind("box\tinfo\tＣＰＵ動作モード\tＣＰＵ情報\\n", 0), 0u);
    EXPECT_EQ(shown[2].rfind("box\tinfo\t動作環境\tDirectX version", 0), 0u);
    EXPECT_NE(shown[2].find("画面モード…WindowsGDI使用/32bit/ウィンドウモード\\n"),
              std::string::npos);
}

TEST(MenuCommands, QuitAsksThenEndsTheGame) {
    // The limit is far above the default so that the quit command, not the limit, is what ends the
    // endless script.
    MenuRun run({kMenuQuit}, 100000);
    EXPECT_EQ(run.status, kExitNormal);  // before the turn limit
    // The question is answered by the test runtime itself, and the answer lets the game end.
    EXPECT_EQ(
        boxes(run.test->lines()),
        (std::vector<std::string>{"box\tquestion\tHalvoran for Win32\tHalvoranを終了します"}));
    EXPECT_FALSE(run.runtime().mainWindow().exists());
}

TEST(MenuCommands, FullScreenAndBack) {
    MenuRun once({kMenuFullScreen});
    // back() on an empty vector is undefined, so the test stops here if no title was ever shown.
    ASSERT_FALSE(titles(once.test->lines()).empty());
    // Only the last title counts, as earlier ones may have been set before the command was issued.
    EXPECT_EQ(titles(once.test->lines()).back(), "1");
    MenuRun twice({kMenuFullScreen, kMenuFullScreen});
    EXPECT_EQ(titles(twice.test->lines()).back(), "0");
}

TEST(MenuCommands, SettingsOfTheViewAndSettingsMenus) {
    // A new game is run for each row, so the commands of one row start from the defaults and not
    // from what the row before left. That is why one vsync command gives 0 and two give 1 again.
    struct Case {
        std::vector<std::int32_t> commands;
        std::function<void(Runtime&)> check;
    } cases[] = {
        {{kMenuRate15}, [](Runtime& r) { EXPECT_EQ(r.display().state.frameRateLimit, 15); }},
        {{kMenuRate60, kMenuRateNoLimit},
         [](Runtime& r) { EXPECT_EQ(r.display().state.frameRateLimit, 0); }},
        {{kMenuShowFrameRate}, [](Runtime& r) { EXPECT_TRUE(r.display().state.showFrameRate); }},
        {{kMenuVsync}, [](Runtime& r) { EXPECT_EQ(r.display().state.vsyncWait, 0); }},
        {{kMenuVsync, kMenuVsync}, [](Runtime& r) { EXPECT_EQ(r.display().state.vsyncWait, 1); }},
        {{kMenuJoystick}, [](Runtime& r) { EXPECT_EQ(r.settings().joystick, -1); }},
        {{kMenuNoFlip}, [](Runtime& r) { EXPECT_EQ(r.display().state.flipMode, 0); }},
        {{40012}, [](Runtime& r) { EXPECT_EQ(r.cpu().cpuType, 5); }},
        {{40016, 40053}, [](Runtime& r) { EXPECT_EQ(r.cpu().cpuType, 8); }},  // K5 does nothing
        {{kMenuBlank, 4711}, [](Runtime& r) { EXPECT_EQ(r.display().state.flipMode, 2); }},
    };
    for (Case& c : cases) {
        MenuRun run(c.commands);
        // None of these commands may open a box, not even the unknown id 4711 in the last row.
        EXPECT_TRUE(boxes(run.test->lines()).empty());
        c.check(run.runtime());
    }
}

TEST(MenuCommands, AutomaticDetectionFindsTheTypeAgain) {
    MenuRun detected({});
    // The detected type depends on the machine, so it is taken from a run without commands instead
    // of being written here.
    std::int32_t type = detected.runtime().cpu().cpuType;
    // First chooses a type that differs from the detected one, otherwise a detection that did
    // nothing would pass too. 40012 sets type 5, so a machine detected as 5 gets 40013 instead.
    MenuRun run({type == 5 ? 40013 : 40012, 40055});
    EXPECT_EQ(run.runtime().cpu().cpuType, type);
}

TEST(MenuCommands, TheSettingsSheetAnsweredWithOkKeepsWhatItShowed) {
    // The two commands before the sheet move settings away from their defaults. If OK wrote
    // defaults instead of the values shown, full screen and the limit of 30 would be lost.
    MenuRun run({kMenuFullScreen, kMenuRate30, kMenuSettings});
    EXPECT_EQ(titles(run.test->lines()).back(), "1");
    const DisplayState& state = run.runtime().display().state;
    EXPECT_EQ(state.vsyncWait, 1);
    EXPECT_EQ(state.flipMode, 2);
    EXPECT_FALSE(state.showFrameRate);
    EXPECT_EQ(state.frameRateLimit, 30);
}

TEST(MainWindowProcedure, TheMenuLoopFreezesTheGameClock) {
    TempGame folder;
    TestRuntime test(folder.root());
    Runtime& runtime = test.runtime();
    // Entering and leaving are called directly, without running the game, so no script turn moves
    // the clock between the readings.
    runtime.mainWindow().menuLoopEntered();
    EXPECT_TRUE(runtime.mainWindow().menuLoopActive());
    std::int32_t frozen = runtime.gameClock();
    EXPECT_EQ(runtime.gameClock(), frozen);
    runtime.mainWindow().menuLoopLeft();
    EXPECT_FALSE(runtime.mainWindow().menuLoopActive());
    std::int32_t resumed = runtime.gameClock();
    // The time spent in the menu is left out and the clock goes on from where it stood: frozen at
    // 10, the first reading afterwards is 10 or 11.
    EXPECT_LE(resumed - frozen, 1);  // only the reading's own millisecond passed for the game
    EXPECT_GT(runtime.gameClock(), resumed);
}

TEST(MainWindowProcedure, ClosingAsksAndASignalDoesNot) {
    TempGame folder;
    folder.writeScript("autoexec", "again:\ncall wait 100\ncall goto @again\n");
    TestRuntime asked(folder.root());
    // The box is shown and answered within this call, before any turn has run.
    asked.runtime().mainWindow().windowClosed();
    EXPECT_EQ(asked.engine().quitState, 2);
    EXPECT_EQ(boxes(asked.lines()).size(), 1u);
    TestRuntime signalled(folder.root());
    // Reaches the same quit state as closing does, only without the question.
    signalled.runtime().mainWindow().endRequested();
    EXPECT_EQ(signalled.engine().quitState, 2);
    EXPECT_TRUE(boxes(signalled.lines()).empty());
    // The script never ends by itself, so a normal exit shows that a request made before the first
    // turn is still honoured.
    EXPECT_EQ(signalled.run(), kExitNormal);
}

TEST(InfoBoxes, VersionBoxLinesAndTheirFallbacks) {
    VersionInfo info{"Game", "game.exe", "1.2", "Makers", "Owners"};
    // The text is built in code page 932, as the box needs it, and is converted here to compare
    // with UTF-8 literals.
    EXPECT_EQ(
        platform::sjisToUtf8(versionBoxText(info)),
        "Game\nファイル名 : game.exe\nバージョン : 1.2\n制作 : Makers\n著作・版権 : Owners\n");
    // Empty fields are replaced one by one, and the name has a fallback of its own, different from
    // that of the other four.
    EXPECT_EQ(platform::sjisToUtf8(versionBoxText({})),
              "名無しなの・・・ｸｽﾝ\nファイル名 : 情報が無いの・・・ｸｽﾝ\n"
              "バージョン : 情報が無いの・・・ｸｽﾝ\n制作 : 情報が無いの・・・ｸｽﾝ\n"
              "著作・版権 : 情報が無いの・・・ｸｽﾝ\n");
    EXPECT_EQ(programVersionInfo().fileVersion, KORVEX_VERSION);
}

TEST(InfoBoxes, EnvironmentBoxLines) {
    EnvironmentFacts f;
    // Major and minor version stand in the high and low half: 4 and 7 give "4.07". The revision is
    // split the same way, and 0x2BC is 700, which gives "00.0700".
    f.directXVersion = 0x00040007;
    f.directXRevision = 0x000002BC;
    f.directDraw = true;
    f.ddMemory = 0;
    f.screenDepth = 16;
    f.fullScreen = true;
    f.dsMode = -1;
    f.instMode = 2;
    f.installFolder = "/games/ハルヴォラン";
    EXPECT_EQ(platform::sjisToUtf8(environmentBoxText(f)),
              "DirectX version  4.07.00.0700(DirectX 7)\n"
              "画面モード…DirectX使用(VRAM使用)/16bit/フルスクリーン\n"
              "DirectSound使用禁止\n"
              "インストールモード…2\nインストール先…「/games/ハルヴォラン」\n");
    // Memory 1 and 2 have names of their own and 5 has none, so there the slash follows the device
    // at once. With directDraw off the memory value does not appear at all.
    struct Case {
        bool directDraw;
        std::int32_t memory, dsMode;
        const char* device;
        const char* sound;
    } cases[] = {
        {true, 1, 0, "DirectX使用(メインメモリ使用)", "DirectSound未使用"},
        {true, 2, 1, "DirectX使用(AGPローカル使用)", "DirectSound使用可能"},
        {true, 5, 1, "DirectX使用/", "DirectSound使用可能"},
        {false, 0, 0, "WindowsGDI使用/", "DirectSound未使用"},
    };
    for (const Case& c : cases) {
        // The facts set above stay in place; only these three change from row to row.
        f.directDraw = c.directDraw;
        f.ddMemory = c.memory;
        f.dsMode = c.dsMode;
        std::string text = platform::sjisToUtf8(environmentBoxText(f));
        EXPECT_NE(text.find(std::string("画面モード…") + c.device), std::string::npos) << text;
        // The line feed makes sure that nothing follows the sound text on its line.
        EXPECT_NE(text.find(std::string(c.sound) + "\n"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace korvex
