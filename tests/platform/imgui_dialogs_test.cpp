// The real dialogs (Dear ImGui in an SDL window of their own) under a
// private Xvfb server, driven with xdotool. Skipped without Xvfb.
#include "platform/real/imgui_dialogs.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/freetype/freetype_fonts.h"
#include "platform/freetype/shared_fontconfig.h"
#include "platform/real/dialog_font.h"
#include "platform/real/imgui_layer.h"
#include "support/xvfb.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace korvex::platform {
namespace {

using namespace std::chrono_literals;

constexpr int kOk = 1, kCancel = 2, kCheck = 1000, kRadioA = 1003, kRadioB = 1004;

DialogTemplate sampleDialog() {
    DialogTemplate dialog;
    dialog.caption = "テストの設定";
    DialogControl check{ControlKind::checkBox, kCheck, "チェック"};
    DialogControl hidden{ControlKind::checkBox, 1001, "見えない"};
    hidden.visible = false;
    DialogControl group{ControlKind::group, 0, "選択"};
    group.children = {{ControlKind::radio, kRadioA, "ひとつめ"},
                      {ControlKind::radio, kRadioB, "ふたつめ"}};
    group.children[0].checked = true;
    dialog.controls = {check,
                       hidden,
                       group,
                       {ControlKind::text, 0, "※説明の文"},
                       {ControlKind::button, kOk, "開始"},
                       {ControlKind::button, kCancel, "やめる"}};
    return dialog;
}

class ImGuiDialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!korvex::testing::haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
        if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0) {
            GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
        }
        xvfb_ = std::make_unique<korvex::testing::Xvfb>();
        ASSERT_TRUE(xvfb_->running());
#if defined(__SANITIZE_ADDRESS__)
        // SDL's system bus library leaves blocks nobody can free (see Program).
        __lsan_disable();
#endif
        setenv("DISPLAY", xvfb_->display().c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
    }
    // Runs the dialog on this thread while `drive` acts on its window.
    int runWith(DialogTemplate& dialog, std::function<void(unsigned long window)> drive) {
        std::thread driver([&] {
            unsigned long window = xvfb_->findWindow("^テストの設定$");
            EXPECT_NE(window, 0u);
            EXPECT_TRUE(xvfb_->waitViewable(window));  // it is made hidden, then sized
            std::this_thread::sleep_for(300ms);        // the first frames are drawn
            drive(window);
        });
        auto fontconfig =
            std::make_shared<SharedFontconfig>(installedFontConfiguration(), std::cerr);
        int answer = makeImGuiDialogs(std::make_shared<DialogFont>(fontconfig))->run(dialog);
        driver.join();
        return answer;
    }
    void key(unsigned long window, const std::string& name) {
        xvfb_->run("xdotool key --window " + std::to_string(window) + " " + name);
    }
    void click(unsigned long window, int x, int y) {
        xvfb_->run("xdotool mousemove --window " + std::to_string(window) + " " +
                   std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::this_thread::sleep_for(200ms);
    }
    std::unique_ptr<korvex::testing::Xvfb> xvfb_;
};

TEST_F(ImGuiDialogWindow, AppearsSizedToItsContentAndEnterPressesTheDefaultButton) {
    DialogTemplate dialog = sampleDialog();
    PixelRect area;
    std::optional<RgbImage> screen;
    int answer = runWith(dialog, [&](unsigned long window) {
        area = xvfb_->geometry(window);
        screen = xvfb_->screenshot();
        if (const char* keep = std::getenv("KORVEX_KEEP_SCREENSHOT"))
            xvfb_->run(std::string("import -window root ") + keep);
        key(window, "Return");
    });
    EXPECT_EQ(answer, kOk);
    EXPECT_GT(area.width, 150);
    EXPECT_LT(area.width, 600);
    EXPECT_GT(area.height, 100);
    EXPECT_LT(area.height, 400);
    EXPECT_EQ(area.x, (1024 - area.width) / 2);  // centred on the 1024 x 768 display
    ASSERT_TRUE(screen);
    // Dark text pixels on the light dialog: the Japanese font drew something
    // in the row of the first check box's label.
    int dark = 0;
    for (int x = area.x + 30; x < area.x + 120; ++x) {
        for (int y = area.y + 8; y < area.y + 26; ++y)
            dark += (screen->at(x, y) & 0xFF) < 0x60;
    }
    EXPECT_GT(dark, 20);
    EXPECT_FALSE(dialog.controls[0].checked);  // nothing changed before Enter
}

TEST_F(ImGuiDialogWindow, ClicksChangeTheControlsAndEscapeIsTheCancelButton) {
    DialogTemplate dialog = sampleDialog();
    std::vector<int> changed;
    dialog.changed = [&](DialogTemplate&, int id) { changed.push_back(id); };
    int answer = runWith(dialog, [&](unsigned long window) {
        click(window, 16, 16);  // the check box, first in the dialog
        key(window, "Escape");
    });
    EXPECT_EQ(answer, kCancel);
    EXPECT_TRUE(dialog.controls[0].checked);
    EXPECT_EQ(changed, std::vector<int>{kCheck});
}

TEST_F(ImGuiDialogWindow, ARadioChecksItselfOnlyAndClosingTheWindowCancels) {
    DialogTemplate dialog = sampleDialog();
    int answer = runWith(dialog, [&](unsigned long window) {
        // The second radio: below the check box (22 pixels high), the
        // group's caption (16) and the first radio (22), 4 pixels apart.
        click(window, 30, 8 + 22 + 4 + 16 + 4 + 22 + 4 + 11);
        xvfb_->closeWindow(window);
    });
    EXPECT_EQ(answer, kCancel);
    EXPECT_FALSE(dialog.controls[2].children[0].checked);
    EXPECT_TRUE(dialog.controls[2].children[1].checked);
    EXPECT_FALSE(dialog.controls[0].checked);
}

// Events that come while a frame takes long, as on a busy machine: a click
// on the second radio and Enter, queued while the frame that reports the
// check box's change is still running. The click counts before Enter
// answers.
TEST_F(ImGuiDialogWindow, AClickQueuedWithTheEnterAfterItCountsBeforeTheAnswer) {
    DialogTemplate dialog = sampleDialog();
    std::vector<int> changed;
    std::atomic<bool> slowFrame{false};
    dialog.changed = [&](DialogTemplate&, int id) {
        changed.push_back(id);
        if (id != kCheck) return;
        slowFrame = true;
        std::this_thread::sleep_for(1500ms);
    };
    int answer = runWith(dialog, [&](unsigned long window) {
        click(window, 16, 16);  // the check box
        EXPECT_TRUE(korvex::testing::waitUntil([&] { return slowFrame.load(); }, 10s));
        xvfb_->run("xdotool mousemove --window " + std::to_string(window) + " 30 " +
                   std::to_string(8 + 22 + 4 + 16 + 4 + 22 + 4 + 11) + " click 1");
        key(window, "Return");
    });
    EXPECT_EQ(answer, kOk);
    EXPECT_TRUE(dialog.controls[0].checked);
    EXPECT_FALSE(dialog.controls[2].children[0].checked);
    EXPECT_TRUE(dialog.controls[2].children[1].checked);
    EXPECT_EQ(changed, (std::vector<int>{kCheck, kRadioB}));
}

// The layer's font holds the glyphs of the texts asked for (read as UTF-8,
// Japanese and ASCII), printable ASCII, and no others.
TEST_F(ImGuiDialogWindow, TheFontHoldsTheGlyphsOfTheTextsAskedFor) {
    SDL_Window* window = SDL_CreateWindow("glyphs", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    DialogFont font(std::make_shared<SharedFontconfig>(installedFontConfiguration(), std::cerr));
    {
        ImGuiLayer layer(window, renderer, font);
        layer.addGlyphs("ゲーム開始");
        layer.addGlyphs("ＯＫ (&O)");
        layer.beginFrame();
        struct Case {
            ImWchar character;
            bool held;
        } cases[] = {{u'ゲ', true}, {u'ー', true}, {u'開', true},  {u'Ｏ', true},
                     {u'&', true},  {u'~', true},  {u'終', false}, {u'Ｐ', false}};
        for (const Case& c : cases) {
            EXPECT_EQ(ImGui::GetFont()->FindGlyphNoFallback(c.character) != nullptr, c.held)
                << static_cast<int>(c.character);
        }
        layer.endFrame();
        EXPECT_TRUE(layer.hasJapaneseFont());
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace korvex::platform
