/*
 * Checks when the screen is redrawn and what the window then shows, on a clock the tests set
 * themselves. Many tests put values into the shared display, engine and graphics state and call
 * updateAt with a chosen time, which asks pacingAllows, then frameStep, and presents if both
 * agree; the result is read back through shown(). Others call updateScreen, draw the statistics
 * overlay or run a small script turn by turn. State carries over from one update to the next
 * within a test, so the order of the times passed in matters.
 */
#include "display/screen_update.h"

#include <gtest/gtest.h>

#include <random>

#include "display/brightness.h"
#include "graphics/pixels.h"
#include "support/display_fixture.h"

namespace korvex {
namespace {

class ScreenUpdateTest : public ::testing::Test, protected testing::TestDisplay {
protected:
    // Writes the size into the display state by hand, because makeScreen is handed only the
    // graphics and the engine. Calling it is what gives updateAt a graphics.screen to present, so
    // it has to come first.
    Screen& makeTestScreen(std::int32_t w, std::int32_t h, std::int32_t bits) {
        Screen& s = makeScreen(graphics, engine, w, h, bits, 4);
        display.state.screenWidth = w;
        display.state.screenHeight = h;
        return s;
    }
    // Runs the update steps at game time `now`, as updateScreen would; true
    // when it presented.
    bool updateAt(std::int32_t now) {
        // The order matters: frameStep can advance the frame counter and the brightness, so it
        // must not run at a time that pacing refuses. On a refusal the function leaves before the
        // flags below are cleared, and a pending redraw stays pending for the next call.
        if (!pacingAllows(display, now) || !frameStep(display, now)) return false;
        present(display, *graphics.screen);
        engine.redrawRequest = 0;
        display.state.paletteChanged = 0;
        graphics.screen->dirty.clear();
        return true;
    }
};

// A limit of 5 frames a second means 1000 / 5 = 200 ms between presents. With calls every 10 ms,
// the first present comes at 200 and not at 0.
TEST_F(ScreenUpdateTest, FrameRateLimitSpacesPresentsUnlessARedrawIsRequested) {
    makeTestScreen(16, 16, 32);
    display.state.frameRateLimit = 5;
    display.state.paletteChanged = 1;  // something to show every time
    std::vector<std::int32_t> presents;
    for (std::int32_t t = 0; t < 1000; t += 10) {
        // updateAt clears this flag after each present, so it is set again on every pass;
        // otherwise the spacing seen would come from having nothing to show, not from the limit.
        display.state.paletteChanged = 1;
        if (updateAt(t)) presents.push_back(t);
    }
    EXPECT_EQ(presents, (std::vector<std::int32_t>{200, 400, 600, 800}));
    // Only 10 ms have passed since the present at 800, so nothing but the redraw request can let
    // this one through. At 2000 enough time has passed and a redraw is requested as well, yet a
    // set quitState still holds the update back.
    engine.redrawRequest = 1;
    EXPECT_TRUE(updateAt(810));
    engine.quitState = 1;
    engine.redrawRequest = 1;
    EXPECT_FALSE(updateAt(2000));
}

TEST_F(ScreenUpdateTest, InactiveWindowIsRefreshedOnceASecond) {
    makeTestScreen(16, 16, 32);
    window.active = false;
    display.state.lastUpdateTime = 0;
    int presents = 0;
    // The end is inclusive so that the update at 3000 counts. The call at 0 presents nothing,
    // because no time has passed since lastUpdateTime.
    for (std::int32_t t = 0; t <= 3000; t += 10) {
        display.state.paletteChanged = 1;
        presents += updateAt(t);
    }
    EXPECT_EQ(presents, 3);  // at 1000, 2000 and 3000
}

TEST_F(ScreenUpdateTest, IdleFrameCounterAdvancesEvery33msAndWraps) {
    makeTestScreen(16, 16, 32);
    engine.frameCounter = 65534;
    int presents = 0;
    // Steps of 1 ms catch the exact tick at which the counter moves; steps of 10 would first see
    // it at 40. The next advance would be at 1020, after the loop, and the expected value works
    // out as 65563 - 65536 = 27.
    for (std::int32_t t = 1; t <= 1000; ++t)
        presents += updateAt(t);
    EXPECT_EQ(presents, 0);
    // Advanced at 34, 68, ..., 986: 29 times, through 65535 to 0.
    EXPECT_EQ(engine.frameCounter, (65534 + 29) & 0xFFFF);
}

// The idle main loop sleeps until screenUpdateDue: every update before it
// must be an idle one (nothing counted, shown or picked up, and with a limit
// or an inactive window no step at all), and at it the update has work.
TEST_F(ScreenUpdateTest, UpdateDueIsTheFirstUpdateThatIsNotIdle) {
    makeTestScreen(16, 16, 32);
    // A fixed seed makes a failing round come back on the next run, and SCOPED_TRACE names that
    // round.
    std::mt19937 random(14);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // Three of the six entries are 0, so half of the rounds on average have no frame rate limit
    // and go through the idle path.
    const std::int32_t limits[] = {0, 0, 0, 5, 30, 60};
    DisplayState initial = display.state;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Starts below 0 in some rounds, so the time arithmetic is also tried across zero.
        std::int32_t now = pick(-100, 100000);
        display.state = initial;
        DisplayState& s = display.state;
        s.frameRateLimit = limits[pick(0, 5)];
        window.active = pick(0, 4) != 0;
        // The ranges straddle the thresholds: up to 1200 ms since the last update against the one
        // second of an inactive window, and an idle tick from 5 ms ahead to 40 ms back against the
        // 34 ms interval.
        s.lastUpdateTime = now - pick(0, 1200);
        s.lastIdleTick = now - pick(-5, 40);
        s.paletteChanged = pick(0, 9) == 0;
        engine.redrawRequest = pick(0, 9) == 0;
        if (pick(0, 2) == 0) startBrightnessFade(s, pick(0, 512), pick(0, 80), now + pick(-60, 40));
        // In three rounds of four the stored brightness already equals what the fade gives at now,
        // so there is no brightness change waiting; in the rest a random level usually leaves one
        // waiting.
        s.screenBrightness = pick(0, 3) == 0 ? pick(0, 512) : brightnessAt(s, now);
        if (pick(0, 19) == 0) graphics.systemPalette.fadeEndTime[7] = now;
        // Copying after the line above makes the seen times agree with the palette, including an
        // entry that was just changed. Only the next line, in one round of twenty, makes them
        // differ, which stands for a palette fade not yet picked up.
        s.seenFadeEndTime = graphics.systemPalette.fadeEndTime;
        if (pick(0, 19) == 0) s.seenFadeEndTime[3] = now + 1;
        bool paced = s.frameRateLimit > 0 || !window.active;

        std::int32_t due = screenUpdateDue(display, now);
        // This has to hold before the loop below, which counts up until t equals due: a due time
        // in the past would send it through billions of steps.
        ASSERT_GE(timeDiff(due, now), 0);
        ASSERT_LE(timeDiff(due, now), 1000);
        // Walks every millisecond before the due time with the state carried along, as a main loop
        // that did not sleep would. With a limit or an inactive window pacing itself must refuse;
        // without them the step may run but must change nothing.
        for (std::int32_t t = now; t != due; ++t) {
            std::int32_t frames = engine.frameCounter, level = s.screenBrightness;
            bool allowed = pacingAllows(display, t);
            ASSERT_FALSE(allowed && paced) << "a paced step at " << t - now;
            ASSERT_FALSE(allowed && frameStep(display, t)) << "a picture at " << t - now;
            ASSERT_EQ(engine.frameCounter, frames) << t - now;
            ASSERT_EQ(s.screenBrightness, level) << t - now;
        }
        // At the due time something happens, unless the look ahead stopped
        // at one idle interval (an idle tick that lies further away).
        if (timeDiff(due, now) > 34) continue;
        // The counter is saved before frameStep runs in the condition below. The || evaluates from
        // left to right, so the comparison after it sees the counter as the step left it.
        std::int32_t frames = engine.frameCounter;
        ASSERT_TRUE(pacingAllows(display, due));
        EXPECT_TRUE(frameStep(display, due) || engine.frameCounter != frames || paced);
    }
}

TEST_F(ScreenUpdateTest, PresentShowsTheWholeScreen) {
    Screen& s = makeTestScreen(8, 4, 32);
    fill(graphics, s.picture, 0, 0, 8, 4, 0x102030);
    engine.redrawRequest = 1;
    ASSERT_TRUE(updateAt(100));
    EXPECT_EQ(shown().width, 8);
    EXPECT_EQ(shown().at(7, 3), 0x102030u);
    // Pixels outside the dirty rectangle (a sprite moved with spmove, say)
    // are shown as well.
    fill(graphics, s.picture, 0, 0, 8, 4, 0xABCDEF);
    // Two marked points near the middle leave the corner at (0, 0) outside the dirty area, so the
    // check there fails if only that area is copied to the window.
    markScreenDirty(s, 2, 1);
    markScreenDirty(s, 3, 2);
    engine.redrawRequest = 1;
    ASSERT_TRUE(updateAt(200));
    EXPECT_EQ(shown().at(2, 1), 0xABCDEFu);
    EXPECT_EQ(shown().at(4, 2), 0xABCDEFu);
    EXPECT_EQ(shown().at(0, 0), 0xABCDEFu);
    EXPECT_TRUE(s.dirty.empty());
}

TEST_F(ScreenUpdateTest, ZoomTwoShowsEachPixelAsABlockOfFour) {
    Screen& s = makeTestScreen(5, 3, 24);
    // Each pixel gets a value that spells out its position, x from bit 16 upward and y in the low
    // byte, so a wrong row or column shows up as a wrong number. At zoom 2 the window pixel (7, 3)
    // comes from (3, 1) and must read 0x030001.
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 5; ++x)
            putPixelRaw(s.picture, x, y, 0x010000u * x + y);
    }
    display.state.zoom = 2;
    engine.redrawRequest = 1;
    ASSERT_TRUE(updateAt(100));
    ASSERT_EQ(shown().width, 10);
    ASSERT_EQ(shown().height, 6);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 10; ++x) {
            ASSERT_EQ(shown().at(x, y), 0x010000u * (x / 2) + y / 2) << x << "," << y;
        }
    }
    // A changed pixel is shown doubled.
    putPixelRaw(s.picture, 4, 2, 0xFFFFFF);
    engine.redrawRequest = 1;
    ASSERT_TRUE(updateAt(200));
    EXPECT_EQ(shown().at(8, 4), 0xFFFFFFu);
    EXPECT_EQ(shown().at(9, 5), 0xFFFFFFu);
    EXPECT_EQ(shown().at(7, 3), 0x010000u * 3 + 1);
    // Going back to zoom 1 must also release the enlarged copy kept in zoomBits, not just stop
    // using it.
    display.state.zoom = 1;
    engine.redrawRequest = 1;
    ASSERT_TRUE(updateAt(300));
    EXPECT_TRUE(s.zoomBits.empty());
    EXPECT_EQ(shown().width, 5);
}

TEST_F(ScreenUpdateTest, EightBitScreenShowsPaletteColoursWithBlackAndWhiteEnds) {
    Screen& s = makeTestScreen(4, 1, 8);
    // All 256 entries get the same colour, so black for index 0 and white for index 255 cannot
    // have come from the palette. Indices 1 and 254 are the neighbours that must still use it. The
    // entry's first component ends up in the low byte, hence 0xC08040.
    graphics.systemPalette.entries.fill(paletteEntry(0x40, 0x80, 0xC0));
    for (std::int32_t x = 0; x < 4; ++x) {
        putPixelRaw(s.picture, x, 0, std::array<std::uint32_t, 4>{0, 1, 254, 255}[x]);
    }
    engine.redrawRequest = 1;
    ASSERT_TRUE(updateAt(100));
    EXPECT_EQ(shown().at(0, 0), 0x000000u);
    EXPECT_EQ(shown().at(1, 0), 0xC08040u);
    EXPECT_EQ(shown().at(2, 0), 0xC08040u);
    EXPECT_EQ(shown().at(3, 0), 0xFFFFFFu);
    // Brightness reaches 8-bit screens through the palette, not the pixels.
    display.state.brightnessFadeTo = 128;
    // Equal start and end times make a fade without length, already complete at 200. No redraw is
    // requested, so the brightness change alone has to cause the present. Level 128 halves each
    // component: 0xC0, 0x80 and 0x40 become 0x60, 0x40 and 0x20, while white stays white.
    display.state.brightnessFadeStart = display.state.brightnessFadeEnd = 150;
    ASSERT_TRUE(updateAt(200));
    EXPECT_EQ(shown().at(1, 0), 0x604020u);
    EXPECT_EQ(shown().at(3, 0), 0xFFFFFFu);
    // The stored pixel must keep its index; darkening it here would make the next brightness
    // change start from a darkened picture.
    EXPECT_EQ(s.picture.row(0)[1], 1);
}

TEST_F(ScreenUpdateTest, TrueColourBrightnessDarkensThePresentedPicture) {
    Screen& s = makeTestScreen(3, 2, 16);
    fill(graphics, s.picture, 0, 0, 3, 2, 0xFFFFFF);
    display.state.brightnessFadeTo = 0;
    // The fade ends before the update at 100, so the white picture must come out fully black in
    // one present, again without a redraw request.
    display.state.brightnessFadeStart = display.state.brightnessFadeEnd = 50;
    ASSERT_TRUE(updateAt(100));
    EXPECT_EQ(display.state.screenBrightness, 0);
    EXPECT_EQ(shown().at(2, 1), 0u);
    EXPECT_EQ(display.state.paletteChanged, 0);
}

TEST_F(ScreenUpdateTest, UpdateScreenCountsFramesAndClearsTheFlags) {
    // Must run before makeTestScreen, while there is no screen yet. From there on updateScreen
    // does itself what updateAt does by hand in the other tests, and also keeps the present count
    // and the time stamp.
    EXPECT_FALSE(updateScreen(display));  // no screen
    makeTestScreen(8, 8, 32);
    host.now_ms = 1000;
    engine.redrawRequest = 1;
    display.state.paletteChanged = 1;
    ASSERT_TRUE(updateScreen(display));
    EXPECT_EQ(display.state.presentCount, 1);
    EXPECT_EQ(engine.frameCounter, 1);
    EXPECT_EQ(engine.redrawRequest, 0);
    EXPECT_EQ(display.state.paletteChanged, 0);
    EXPECT_NE(display.state.latestPresent, 0u);
}

TEST_F(ScreenUpdateTest, OverlayAveragesTheIntervalsItSees) {
    makeTestScreen(320, 240, 32);
    display.state.stampsInCycles = false;
    display.state.showFrameRate = true;
    display.state.previousPresent = 1000;
    display.state.latestPresent = 1020;
    drawStatisticsOverlay(display, *graphics.screen);
    // The average covers 16 intervals and the unused ones count as 0, so one interval of 20 ms
    // gives 1000 * 16 / 20 = 800. After 16 draws the sum is 320 and the rate is 1000 * 16 / 320 =
    // 50. The stamps stay as they are, so each draw adds the same 20 ms.
    EXPECT_EQ(display.state.averageFrameRate, 1000 * 16 / 20);
    for (int i = 0; i < 15; ++i)
        drawStatisticsOverlay(display, *graphics.screen);
    EXPECT_EQ(display.state.averageFrameRate, 50);
    display.state.latestPresent = 1000;  // no interval: nothing changes
    drawStatisticsOverlay(display, *graphics.screen);
    EXPECT_EQ(display.state.averageFrameRate, 50);
}

TEST_F(ScreenUpdateTest, WaitFrameWaitsForTheCounterOrSixteenMilliseconds) {
    display.state.averageFrameRate = 42;
    game.writeScript("autoexec", R"(
        push $0
        call global
        push $1
        call global
        push $0
        call waitframe
        assign
        push $1
        call waitframe
        assign
        call end
    )");
    ASSERT_TRUE(startRootTask(engine, "autoexec"));
    ScriptTask* root = engine.taskTable[0].get();
    root->wakeTime = 5;
    host.now_ms = 10;
    // With a tick of 0 the clock stands still, so only a moving frame counter can end the first
    // wait.
    host.tick_ms = 0;
    runTurn(engine);
    EXPECT_EQ(root->frameWait, engine.frameCounter);  // asleep until the counter moves
    runTurn(engine);
    EXPECT_EQ(root->frameWait, engine.frameCounter);
    // Set while the script is still in its first waitframe, so the second one is the first to see
    // it and waits by time instead of by the counter.
    display.state.vsyncWait = 0;
    engine.frameCounter = 1;
    runTurn(engine);
    // The task table owns the task, so root may be read only while the table still holds it.
    ASSERT_EQ(engine.taskTable[0].get(), root);
    // The 16 ms count from the previous wake time, 5, and not from the clock, which reads 10. The
    // clock has to tick again before the script can go on.
    EXPECT_EQ(root->wakeTime, 5 + 16);
    host.tick_ms = 1;
    while (runTurn(engine)) {
    }
    // The first wait returns the measured average; the second returns 30, although the test leaves
    // averageFrameRate at 42.
    EXPECT_EQ(engine.globalVariables.find(0)->cells[0]->value.i, 42);
    EXPECT_EQ(engine.globalVariables.find(1)->cells[0]->value.i, 30);
}

TEST_F(ScreenUpdateTest, ScreenBuiltinTakesScreenDepthForZeroAndSizesTheWindow) {
    // Depth and zoom must be in place before the script runs, because its third argument, 0, asks
    // for the depth set here.
    graphics.screenDepth = 16;
    display.state.zoom = 2;
    game.writeScript("autoexec", "call screen 320 200 0 8\ncall end\n");
    ASSERT_TRUE(startRootTask(engine, "autoexec"));
    host.now_ms = 10;
    while (runTurn(engine)) {
    }
    ASSERT_TRUE(graphics.screen);
    EXPECT_EQ(graphics.screen->bitsPerPixel(), 16);
    EXPECT_EQ(graphics.screen->spriteCount(), 8);
    EXPECT_EQ(display.state.screenWidth, 320);
    EXPECT_EQ(display.state.screenHeight, 200);
    EXPECT_EQ(display.state.screenMode, kModeWindow);
    // The client area: twice the screen, centred on the 1024 x 768 desktop.
    EXPECT_EQ(window.placed.width, 640);
    EXPECT_EQ(window.placed.height, 400);
    // (1024 - 640) / 2 = 192 and (768 - 400) / 2 = 184.
    EXPECT_EQ(window.placed.x, 192);
    EXPECT_EQ(window.placed.y, 184);
}

TEST(WindowRect, IsCentredAndNeverAtNegativeCoordinates) {
    DisplayState s;
    s.screenWidth = 800;
    s.screenHeight = 600;
    // (1920 - 800) / 2 = 560 and (1040 - 600) / 2 = 220.
    EXPECT_EQ(windowRect(s, {0, 0, 1920, 1040}, 0).x, 560);
    EXPECT_EQ(windowRect(s, {0, 0, 1920, 1040}, 0).y, 220);
    s.zoom = 2;
    // Centring 1600 x 1200 in 1280 x 1000 would give -160 and -100. Both are raised to 0 and the
    // size is kept, so the window reaches past the right and bottom edges.
    platform::PixelRect r = windowRect(s, {0, 0, 1280, 1000}, 0);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 1600);
    EXPECT_EQ(r.height, 1200);
}

}  // namespace
}  // namespace korvex
