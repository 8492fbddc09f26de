/*
 * Pins down the platform used without a desktop: boxes answer themselves and are logged with
 * titles to a stream, time moves only when read, and input devices stay idle.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/platform.h"

namespace korvex::platform {
namespace {

TEST(HeadlessPlatform, ReportsBoxesAndTitlesAsEscapedLines) {
    std::ostringstream out;
    Platform p = makeHeadlessPlatform(out);
    EXPECT_EQ(p.boxes->show(BoxKind::question, BoxButtons::yesNoCancel, "cap\ttion", "a\\b\nc"),
              BoxAnswer::yes);
    EXPECT_EQ(p.boxes->show(BoxKind::plain, BoxButtons::ok, "", ""), BoxAnswer::ok);
    p.window->setTitle("タイトル\t1");
    // Tabs separate the fields and a newline ends the record, so both are escaped inside texts, as
    // is the backslash itself. Empty texts keep their tabs, and UTF-8 passes through unchanged.
    EXPECT_EQ(out.str(),
              "box\tquestion\tcap\\ttion\ta\\\\b\\nc\n"
              "box\tplain\t\t\n"
              "title\tタイトル\\t1\n");
}

TEST(HeadlessPlatform, VirtualClockAdvancesPerReading) {
    std::ostringstream out;
    Platform p = makeHeadlessPlatform(out);
    EXPECT_EQ(p.clock->milliseconds(), 0u);
    EXPECT_EQ(p.clock->milliseconds(), 1u);
    // All readings share one counter, so their order matters: this third one stands at 2 ms, at
    // 1,000,000 cycles each, and localTime below is the fourth.
    EXPECT_EQ(p.clock->cycles(), 2'000'000u);
    LocalTime t = p.clock->localTime();  // 3 ms after 2000-01-01 00:00:00, a Saturday
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.weekday, 6);
    EXPECT_EQ(t.millisecond, 3);
}

// Headless runs never read the desktop: no key, button or toggle is down
// and no pad is connected.
TEST(HeadlessPlatform, HoldsNoKeyAndConnectsNoPad) {
    std::ostringstream out;
    Platform p = makeHeadlessPlatform(out);
    for (int code = 0; code < 256; ++code)
        EXPECT_FALSE(p.keyboard->isDown(static_cast<std::uint8_t>(code))) << code;
    EXPECT_FALSE(p.keyboard->scrollLockOn());
    EXPECT_EQ(p.pads->count(), 0);
    EXPECT_FALSE(p.pads->read(0));
    EXPECT_FALSE(p.pads->read(1));
}

}  // namespace
}  // namespace korvex::platform
