/*
 * Checks the platform without a screen: boxes and titles become escaped, tab-separated lines in
 * the given stream, boxes answer themselves, and time advances as it is read, so runs can be
 * compared as text.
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
    // The third reading stands at 2 ms, and 1 ms counts as 1,000,000 cycles. milliseconds, cycles
    // and localTime share one clock, so their order matters.
    EXPECT_EQ(p.clock->cycles(), 2'000'000u);
    LocalTime t = p.clock->localTime();  // 3 ms after 2000-01-01 00:00:00, a Saturday
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.weekday, 6);
    EXPECT_EQ(t.millisecond, 3);
}

}  // namespace
}  // namespace korvex::platform
