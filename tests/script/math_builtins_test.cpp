#include <gtest/gtest.h>

#include "support/test_game.h"

namespace korvex {
namespace {

using testing::runScript;
using testing::titles;

struct Case {
    const char* call;   // a builtin call that leaves one result
    const char* shown;  // the result as "{pop}" shows it
};

// Runs every call in one script and returns what each showed.
std::vector<std::string> showAll(const std::vector<Case>& cases) {
    std::string source;
    for (const Case& c : cases)
        source += std::string(c.call) + "\ncall title \"{pop}\"\n";
    source += "call end\n";
    return titles(runScript(source).lines);
}

void expectShown(const std::vector<Case>& cases) {
    std::vector<std::string> shown = showAll(cases);
    ASSERT_EQ(shown.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(shown[i], cases[i].shown) << cases[i].call;
    }
}

TEST(MathBuiltins, AbsAndSgnKeepTheArgumentType) {
    expectShown({
        {"call abs -5", "5"},
        {"call abs -2.5", "2.500000"},
        {"call abs -2147483648", "-2147483648"},  // no positive counterpart
        {"call sgn -5", "-1"},
        {"call sgn 0", "0"},
        {"call sgn 3.5", "1.000000"},
        {"call sgn 0.0", "0.000000"},
        {"call sgn -0.0", "0.000000"},
        {"call sgn real 0x7FC00000", "0.000000"},  // NaN
        {"call sgn -1e-30", "-1.000000"},
    });
}

TEST(MathBuiltins, RoundingGivesIntegers) {
    expectShown({
        {"call round 0.49", "0"},
        {"call round 0.5", "1"},
        {"call round -0.5", "0"},
        {"call round 2.5", "3"},
        {"call round -2.5", "-2"},
        // The float just below 0.5: x + 0.5 is not rounded up to 1 first.
        {"call round real 0x3EFFFFFF", "0"},
        {"call ceil 1.2", "2"},
        {"call ceil -1.2", "-1"},
        {"call floor -1.2", "-2"},
        {"call floor 7", "7"},
        {"call floor 1e10", "-2147483648"},  // outside the integer range
        {"call ceil real 0x7FC00000", "-2147483648"},
    });
}

TEST(MathBuiltins, RealFunctionsTakeTheirArgumentsInScriptOrder) {
    expectShown({
        {"call sqrt 2", "1.414214"},
        {"call sin 1.0", "0.841471"},
        {"call cos 0", "1.000000"},
        {"call tan 1.0", "1.557408"},
        {"call asin 1", "1.570796"},
        {"call acos 0.5", "1.047198"},
        {"call atan 1", "0.785398"},
        {"call atan2 1 -1", "2.356194"},  // y, then x
        {"call exp 1", "2.718282"},
        {"call ln 1", "0.000000"},
        {"call pi 2", "6.283185"},
        {"call pow 2 3", "8.000000"},  // x, then y
        {"call pow 2 0.5", "1.414214"},
        {"call sqrt -1", "-nan"},
        {"call ln 0", "-inf"},
    });
}

TEST(MathBuiltins, NearComparesExactDistances) {
    expectShown({
        {"call near 0 0 3 4 4 5", "1"},
        {"call near 0 0 4 0 4 1", "0"},  // strictly less than dx
        {"call near 10 10 7 13 4 4", "1"},
        {"call near 0 0 0 5 1 5", "0"},
        // The difference does not wrap to a small number.
        {"call near 2147483647 0 -1 0 10 10", "0"},
    });
}

// The generator's sequence from seed 1 starts 41, 18467, 6334, 26500.
TEST(MathBuiltins, RandomNumbersFollowTheSeed) {
    expectShown({
        {"call srand 1\ncall rnd 100", "55"},  // ((41 << 15) + 18467) mod 100
        {"call rnd 100", "12"},                // ((6334 << 15) + 26500) mod 100
        {"call srand 1\ncall frnd 32768", "41.000000"},
        {"call frnd 1.0", "0.563568"},  // 18467 / 32768
        // rnd of 0 or less draws nothing.
        {"call srand 1\ncall rnd 0", "0"},
        {"call rnd -3", "0"},
        {"call rnd 100", "55"},
    });
}

TEST(MathBuiltins, WrongArgumentTypesEndTheTask) {
    struct ErrorCase {
        const char* call;
        const char* box;
    };
    const ErrorCase cases[] = {
        {"call abs \"x\"", "abs in -1(10:autoexec)\t引数が数値ではありません"},
        {"call sgn @here", "sgn in -1(10:autoexec)\t引数が数値ではありません"},
        {"call rnd 1.0", "rnd in -1(10:autoexec)\t引数が整数になっていません"},
        {"call sqrt \"x\"", "ngetreal in -1(10:autoexec)\t数値化できないパラメータです"},
    };
    for (const ErrorCase& c : cases) {
        auto run = runScript(std::string("here: ") + c.call + "\ncall title \"after\"\ncall end\n");
        EXPECT_EQ(run.lines, std::vector<std::string>{std::string("box\twarning\t") + c.box})
            << c.call;
    }
}

}  // namespace
}  // namespace korvex
