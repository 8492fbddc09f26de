/*
 * Evaluates operators in small scripts and compares the formatted result or the error box with a
 * table. Most cases go through one helper that assigns an expression to $0 and shows it as the
 * title. In-place updates, bad assignment targets and statement ends need other script shapes, so
 * they build their own source.
 */
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace korvex {
namespace {

using testing::runSource;

// Runs `$0 = expression` and returns what "{$0}" shows, or the first box.
std::string evaluate(const std::string& expression) {
    // The target is pushed before the expression because assign expects it beneath the value. A
    // label that ends the expression therefore names the address of the assign.
    testing::FakeHost run =
        runSource("push $0\n" + expression + "\nassign\ncall title \"{$0}\"\ncall end\n");
    // Boxes are looked at first, and the prefix keeps an error from being mistaken for a shown
    // value.
    if (!run.boxes.empty()) return "box: " + run.boxes[0];
    return run.titleChanges.empty() ? "" : run.titleChanges[0];
}

// Plain div gives a real even for two integers, while idiv truncates toward zero, so -7 by 2 is
// -3. The remainder takes the sign of the left operand. Integer results wrap at 32 bits: 65536 *
// 65536 is 2^32, which leaves 0. One real operand makes the result of add or mul real.
TEST(Operators, Arithmetic) {
    const std::pair<const char*, const char*> cases[] = {
        {"push 7\npush 2\ndiv", "3.500000"},
        {"push 7\npush 2\nidiv", "3"},
        {"push -7\npush 2\nidiv", "-3"},
        {"push 7.9\npush 2\nidiv", "3"},
        {"push -7\npush 2\nmod", "-1"},
        {"push 7.5\npush 2\nmod", "1.500000"},
        {"push -7.5\npush 2\nmod", "-1.500000"},
        {"push 1\npush 2.5\nadd", "3.500000"},
        {"push 2147483647\npush 1\nadd", "-2147483648"},
        {"push 65536\npush 65536\nmul", "0"},
        {"push 3\npush 0.5\nmul", "1.500000"},
        {"push 1\npush 3\ndiv", "0.333333"},
        {"push 1\npush 0\ndiv", "inf"},
        {"push -2147483648\npush -1\nidiv", "-2147483648"},
        {"push -2147483648\npush -1\nmod", "0"},
        {"push -2147483648\nneg", "-2147483648"},
        {"push 2.5\nneg", "-2.500000"},
        {"push \"ab\"\npush \"cd\"\nadd", "abcd"},
        {"push @L\npush @L\nsub\nL:", "(off:0)"},
        {"push 16777217\npush 0.0\nadd", "16777216.000000"},  // single precision
    };
    for (auto [expression, shown] : cases)
        EXPECT_EQ(evaluate(expression), shown) << expression;
}

// Shift counts act modulo 32: 33 shifts by 1, and -1 shifts by 31, which sets the sign bit. A
// right shift keeps the sign. The logical operators give 0 or 1, so 2 land 3 is 1 where the
// bitwise form would give 2.
TEST(Operators, BitsAndLogic) {
    const std::pair<const char*, const char*> cases[] = {
        {"push 1\npush 33\nshl", "2"},
        {"push -8\npush 1\nshr", "-4"},
        {"push 1\npush -1\nshl", "-2147483648"},
        {"push 6\npush 3\nband", "2"},
        {"push 6\npush 3\nbor", "7"},
        {"push 6\npush 3\nbxor", "5"},
        {"push 2\npush 0\nland", "0"},
        {"push 2\npush 3\nland", "1"},
        {"push 0\npush -1\nlor", "1"},
        {"push 0\npush 0\nlor", "0"},
    };
    for (auto [expression, shown] : cases)
        EXPECT_EQ(evaluate(expression), shown) << expression;
}

// Equality of two reals goes by their bits, so 0.0 and -0.0 differ while identical NaNs match. An
// integer equals a real of the same value, but a number and a string are simply unequal, without
// an error. The four ordering operators are all false when one side is NaN.
TEST(Operators, EqualityAndComparison) {
    const std::pair<const char*, const char*> cases[] = {
        {"push 1\npush 1.0\neq", "1"},
        {"push 0.0\npush -0.0\neq", "0"},
        {"push real 0x7fc00000\npush real 0x7fc00000\neq", "1"},  // the same NaN bits
        {"push real 0x7fc00000\npush 1\neq", "0"},
        {"push \"abc\"\npush \"abc\"\neq", "1"},
        {"push \"abc\"\npush \"abd\"\nne", "1"},
        {"push 1\npush \"1\"\neq", "0"},
        {"push void\npush void\neq", "1"},
        {"push @a\npush @a\neq\na:", "1"},
        {"push 2\npush 3\nlt", "1"},
        {"push 3\npush 3\nle", "1"},
        {"push -1\npush 1\ngt", "0"},
        {"push 2.5\npush 2\nge", "1"},
        {"push real 0x7fc00000\npush 1\nge", "0"},
        {"push real 0x7fc00000\npush 1\nle", "0"},
        {"push real 0x7fc00000\npush 1\ngt", "0"},
        {"push real 0x7fc00000\npush 1\nlt", "0"},
    };
    for (auto [expression, shown] : cases)
        EXPECT_EQ(evaluate(expression), shown) << expression;
}

// Shifts, bitwise and logical operators want integers on both sides. Division by zero is an error
// for idiv and mod, unlike div, which gives inf. A string passed to div is reported by the
// conversion to a real, so that box names ngetreal and not the operator. The position shown is 0
// in these cases, not the operator's own address.
TEST(Operators, TypeErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"push \"a\"\npush 1\nadd", "演算(+)エラー in -1(0:autoexec)|演算できない型です"},
        {"push @a\npush @a\nadd\na:", "演算(+)エラー in -1(0:autoexec)|演算できない型です"},
        {"push 1.0\npush 1\nshl", "演算(<<)エラー in -1(0:autoexec)|演算できない型です"},
        {"push 1\npush 1.0\nlor", "演算(||)エラー in -1(0:autoexec)|演算できない型です"},
        {"push 1\npush 1.0\nbor", "演算(|)エラー in -1(0:autoexec)|演算できない型です"},
        {"push \"a\"\nneg", "演算(minus)エラー in -1(0:autoexec)|演算できない型です"},
        {"push \"a\"\npush \"b\"\nge",
         "比較演算(>=)エラー in -1(0:autoexec)|比較できない「モノ」を比較しました(文字列と文字列)"},
        {"push 1\npush void\nle",
         "比較演算(<=)エラー in "
         "-1(0:autoexec)|比較できない「モノ」を比較しました(整数と型なし（無意味数）)"},
        {"push @a\npush 1\nlt\na:",
         "比較演算(<)エラー in "
         "-1(0:autoexec)|比較できない「モノ」を比較しました(ラベルオフセットと整数)"},
        {"push 1\npush 0\nidiv", "演算(/)エラー in -1(0:autoexec)|０で割り算しました"},
        {"push 1\npush 0\nmod", "演算(%)エラー in -1(0:autoexec)|０で割り算しました"},
        {"push \"a\"\npush 1\ndiv", "ngetreal in -1(0:autoexec)|数値化できないパラメータです"},
    };
    for (auto [expression, box] : cases)
        EXPECT_EQ(evaluate(expression), std::string("box: ") + box) << expression;
}

TEST(Operators, InPlaceUpdates) {
    const std::pair<const char*, const char*> cases[] = {
        {"push $0\npush 1.9\naddto", "2"},
        {"push $0\npush -1.9\naddto", "0"},
        {"push $0\npush 3\nsubfrom", "-2"},
        {"push $0\npush \"s\"\naddto", "1"},  // left unchanged without message
        {"push $0\ninc\npush $0\ninc", "3"},
        {"push $0\ndec", "0"},
    };
    for (auto [update, shown] : cases) {
        testing::FakeHost run = runSource(std::string("push $0\npush 1\nassign\n") + update +
                                          "\ncall title \"{$0}\"\ncall end\n");
        EXPECT_TRUE(run.boxes.empty()) << update;
        EXPECT_EQ(run.titleChanges.at(0), shown) << update;
    }
    testing::FakeHost reals = runSource(
        "push $0\npush 0.5\nassign\npush $0\npush 1\naddto\npush $0\ninc\n"
        "call title \"{$0}\"\npush $9\ninc\ncall end\n");
    // 0.5 + 1 + 1: a real variable stays real under both addto and inc.
    EXPECT_EQ(reals.titleChanges.at(0), "2.500000");
    EXPECT_TRUE(reals.boxes.empty());  // ++ on a variable that does not exist yet does nothing
}

TEST(Operators, AssignmentNeedsAVariable) {
    EXPECT_EQ(runSource("push 1\npush 2\nassign\ncall end").boxes.at(0),
              "代入エラー in -1(0:autoexec)|代入先が変数になっていません");
}

// One leftover value and two or more leftover values give different warnings. The third eos finds
// the stack already empty and adds no box, so the third box comes from the pop in the title.
TEST(Operators, EndOfStatementWarnsAndCleansUp) {
    testing::FakeHost run = runSource(R"(
        push 1
        eos
        push 1
        push 2
        eos
        eos
        call title "{pop}"
        call end
    )");
    ASSERT_EQ(run.boxes.size(), 3u);
    EXPECT_EQ(run.boxes[0], "警告 in -1(0:autoexec)|帰り値を代入していません");
    EXPECT_EQ(run.boxes[1],
              "警告 in -1(0:autoexec)|文中でパラメータがスタック中に２個以上残りました");
    // The warnings let the task go on; the stack is empty afterwards.
    EXPECT_EQ(run.boxes[2], "ngetvar in -1(0:autoexec)|パラメータがたりません");
}

}  // namespace
}  // namespace korvex
