// The one mapping between window points and screen pixels: zoom, the menu
// bar, the letterboxed full screen, and the way back for setmouse.
#include "display/pointer_mapping.h"

#include <gtest/gtest.h>

#include "display/display_state.h"
#include "platform/picture_placement.h"
#include "support/fake_window.h"

namespace korvex {
namespace {

TEST(PicturePlacement, WindowBelowTheBarFullScreenScaledAndCentred) {
    struct Case {
        std::int32_t clientW, clientH, w, h;
        bool fullScreen;
        platform::PixelRect placed;
    } cases[] = {
        {640, 500, 640, 480, false, {0, 20, 640, 480}},
        {1024, 768, 640, 480, true, {192, 144, 640, 480}},   // 1.6 fits once: whole factor 1
        {1920, 1080, 640, 480, true, {320, 60, 1280, 960}},  // twice
        {1920, 1080, 320, 240, true, {320, 60, 1280, 960}},  // four times (4.5 fits)
        {800, 600, 1280, 960, true, {0, 0, 800, 600}},       // larger than the display: shrunk
        {1000, 500, 1280, 960, true, {166, 0, 667, 500}},
    };
    for (const Case& c : cases) {
        platform::PixelRect r =
            platform::placePicture(c.clientW, c.clientH, c.w, c.h, c.fullScreen, 20);
        EXPECT_EQ(r.x, c.placed.x) << c.clientW << "x" << c.clientH;
        EXPECT_EQ(r.y, c.placed.y) << c.clientW << "x" << c.clientH;
        EXPECT_EQ(r.width, c.placed.width) << c.clientW << "x" << c.clientH;
        EXPECT_EQ(r.height, c.placed.height) << c.clientW << "x" << c.clientH;
    }
}

TEST(PointerMapping, ScreenPixelsUnderWindowPointsAndBack) {
    struct Case {
        std::int32_t device, mode, zoom;
        platform::PixelRect client;
        platform::PixelPoint window, screen;
    } cases[] = {
        {kDeviceGdi, kModeWindow, 1, {0, 0, 640, 500}, {100, 70}, {100, 50}},
        {kDeviceGdi, kModeWindow, 2, {0, 0, 1280, 980}, {101, 61}, {50, 20}},
        {kDeviceGdi, kModeWindow, 2, {0, 0, 1280, 980}, {1, 10}, {0, -5}},  // over the bar
        // The accelerated device keeps the picture's size in a zoomed window.
        {kDeviceDirectDraw, kModeWindow, 2, {0, 0, 1280, 980}, {101, 61}, {101, 41}},
        {kDeviceDirectDraw, kModeFullScreen, 1, {0, 0, 1920, 1080}, {322, 64}, {1, 2}},
        {kDeviceGdi, kModeFullScreen, 1, {0, 0, 1024, 768}, {192, 144}, {0, 0}},
        {kDeviceGdi, kModeFullScreen, 1, {0, 0, 1024, 768}, {100, 100}, {-92, -44}},
    };
    for (const Case& c : cases) {
        DisplayState state;
        state.displayDevice = c.device;
        state.screenMode = c.mode;
        state.zoom = c.zoom;
        testing::FakeWindow window;
        window.placed = c.client;
        window.barHeight = 20;
        platform::PixelPoint p = screenPointAt(state, window, c.window);
        EXPECT_EQ(p.x, c.screen.x) << c.window.x << "," << c.window.y;
        EXPECT_EQ(p.y, c.screen.y) << c.window.x << "," << c.window.y;
        // setmouse speaks of the presented picture: the screen point times
        // the zoom of a doubled picture.
        std::int32_t zoom = c.zoom == 2 && c.device == kDeviceGdi ? 2 : 1;
        if (p.x >= 0 && p.y >= 0) {
            platform::PixelPoint back = windowPointOf(state, window, {p.x * zoom, p.y * zoom});
            platform::PixelPoint again = screenPointAt(state, window, back);
            EXPECT_EQ(again.x, p.x);
            EXPECT_EQ(again.y, p.y);
        }
    }
}

}  // namespace
}  // namespace korvex
