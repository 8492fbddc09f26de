#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace korvex {
namespace {

using testing::runSource;

// Each case sets up values, then shows one formatted string as the title.
struct Case {
    const char* setup;
    const char* text;
    const char* shown;
};

TEST(FormattedString, Directives) {
    const Case cases[] = {
        {"", R"("plain text")", "plain text"},
        {"", R"("")", ""},
        {"push $0\npush 42\nassign", R"("{$0 w=-5 m=0}")", "00042"},
        {"push $0\npush 42\nassign", R"("{$0 w=5 m=0}")", "   42"},
        {"push $0\npush -42\nassign", R"("{$0 w=-6 m=0}")", "-00042"},
        {"push $0\npush 7\nassign", R"("{$0 w=3 m=1}")", "　　７"},
        {"push $0\npush \"ab\"\nassign", R"("{$0 w=-4 m=0}")", "00ab"},
        {"push $0\npush \"a~\\\\\"\nassign", R"("{$0 w=0 m=1}")", "ａ￣￥"},
        {"push $0\npush 1.5\nassign", R"("{$0} {$0 w=10 m=0}")", "1.500000   1.500000"},
        {"push $0\npush @here\nassign\nhere:", R"("{$0}")", "(lab:11)"},
        {"push $0\npush @here\npush @start\nsub\nassign\nhere:", R"("{$0}")", "(off:17)"},
        {"push $0\npush void\nassign", R"("{$0} {$0 w=3 m=0}")", "(void) "},
        {"push $0\npush 3\ncall dim\npush 0\npush $0\npush 9\nassign", R"("{$0}")", "9"},
        {"push $0\npush 3\ncall dim", R"("[{$0}]")", "[]"},
        {"", R"("[{$7}][{$7 w=4 m=0}]")", "[][]"},
        {"push 1\npush 2", R"("{pop}-{pop}")", "2-1"},
        {"push \"x\"", R"("{pop w=-3 m=1}")", "００ｘ"},
        {"push $5", R"("{pop}")", ""},  // the reference resolves to an unused variable
    };
    for (const Case& c : cases) {
        std::string source =
            std::string("start:\n") + c.setup + "\ncall title " + c.text + "\ncall end\n";
        testing::FakeHost run = runSource(source);
        ASSERT_EQ(run.titleChanges.size(), 1u) << source;
        EXPECT_EQ(run.titleChanges[0], c.shown) << source;
    }
}

TEST(FormattedString, FullWidthModeEndsAtBytesWithoutFullWidthForm) {
    // A two-byte character has no full-width form: the text ends before it.
    testing::FakeHost run = runSource(R"(
        push $0
        push "ｱ情"
        assign
        call title "[{$0 w=0 m=1}]"
        call end
    )");
    ASSERT_EQ(run.titleChanges.size(), 1u);
    EXPECT_EQ(run.titleChanges[0], "[ア");  // and nothing after it
}

TEST(FormattedString, LongValuesAreCutToTheBuffers) {
    // Each inserted value holds at most 1023 bytes, the whole text 2047.
    std::string source = "push $0\npush \"" + std::string(1500, 'a') +
                         "\"\nassign\n"
                         "push $1\npush \"{$0}\"\nassign\n"
                         "push $2\npush \"{$0}{$0}{$0}\"\nassign\n"
                         "push $3\npush \"{$0 w=1200 m=0}\"\nassign\n"
                         "call title \"{$1}\"\ncall title \"{$2}\"\ncall title \"{$3}\"\ncall end";
    testing::FakeHost run = runSource(source);
    ASSERT_EQ(run.titleChanges.size(), 3u);
    EXPECT_EQ(run.titleChanges[0].size(), 1023u);
    EXPECT_EQ(run.titleChanges[1].size(), 1023u);  // $2 holds 2047 bytes; its insertion 1023
    EXPECT_EQ(run.titleChanges[2].size(), 1023u);
}

TEST(FormattedString, CutDirectiveEndsTheText) {
    // A record whose padded directive is cut off by the record's end.
    testing::FakeHost run = runSource(R"(
        call title "ab\x08\x01\x00"
        call end
    )");
    ASSERT_EQ(run.titleChanges.size(), 1u);
    EXPECT_EQ(run.titleChanges[0], "ab");
}

}  // namespace
}  // namespace korvex
