/*
 * Runs short scripts through the string and array-search builtins and compares the window titles
 * they set, or the message box that ends them. Results stay on the script's stack until a title
 * pops them, so an expected title lists them in reverse order of the calls. Lengths and offsets
 * count bytes of the Shift-JIS text, in which a kana such as あ takes two.
 */
#include <gtest/gtest.h>

#include "support/test_game.h"

namespace korvex {
namespace {

using testing::runScript;
using testing::titles;

// Runs source and returns its titles; the source ends itself.
std::vector<std::string> titlesOf(const std::string& source) {
    // Adds the closing call itself, so the sources below leave it out; the leading newline keeps
    // it apart from an unfinished last line.
    return titles(runScript(source + "\ncall end\n").lines);
}

// A positive count keeps that many bytes, capped at the length, and 0 keeps the whole string. A
// negative count drops bytes from the other end: lefts "hello" -1 is "hell" and rights "hello" -2
// is "llo". Dropping all five with -5, or more with -9, leaves an empty string rather than falling
// into the meaning of 0.
TEST(StringBuiltins, LengthsAndPartsCountBytes) {
    auto shown = titlesOf(R"(
        call strlen "abc"
        call strlen "あい"
        call strlen ""
        call title "{pop} {pop} {pop}"
        call lefts "hello" 10
        call lefts "hello" 2
        call lefts "hello" 0
        call lefts "hello" -1
        call lefts "hello" -9
        call title "[{pop}] [{pop}] [{pop}] [{pop}] [{pop}]"
        call rights "hello" 10
        call rights "hello" 2
        call rights "hello" 0
        call rights "hello" -2
        call rights "hello" -5
        call title "[{pop}] [{pop}] [{pop}] [{pop}] [{pop}]"
    )");
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "0 4 3",
                         "[] [hell] [hello] [he] [hello]",
                         "[] [llo] [hello] [lo] []",
                     }));
}

// The 130 is 0x82, the first of the two bytes of あ, read as an unsigned value. Index 2 of "AB" is
// just past the end and gives 0 like 3 and -1 do, without a message.
TEST(StringBuiltins, AscReadsBytesAndZeroOutsideTheString) {
    auto shown = titlesOf(R"(
        call asc "AB" 1
        call asc "AB" 2
        call asc "AB" 3
        call asc "AB" -1
        call asc "あ" 0
        call title "{pop} {pop} {pop} {pop} {pop}"
    )");
    EXPECT_EQ(shown, std::vector<std::string>{"130 0 0 0 66"});
}

// Values above 0xFF put the high byte first, so 0x82A0 becomes あ. Bits above the low 16 are
// dropped, which makes 0x10041 the same as 65, and 0x4100 is "A" because its low byte is the
// terminator.
TEST(StringBuiltins, ChrBuildsOneAndTwoByteCharacters) {
    auto shown = titlesOf(R"(
        call chr 65
        call chr 0x82A0
        call chr 0
        call chr 0x10041
        call chr 0x4100
        call title "[{pop}] [{pop}] [{pop}] [{pop}] [{pop}]"
    )");
    EXPECT_EQ(shown, std::vector<std::string>{"[A] [A] [] [あ] [A]"});
}

// う is the third character but sits at offset 4. An empty search text is found at 0, and -1 means
// not found.
TEST(StringBuiltins, StrstrFindsByteOffsets) {
    auto shown = titlesOf(R"(
        call strstr "hello" "ll"
        call strstr "hello" ""
        call strstr "hello" "x"
        call strstr "あいう" "う"
        call title "{pop} {pop} {pop} {pop}"
    )");
    EXPECT_EQ(shown, std::vector<std::string>{"4 -1 0 2"});
}

// $1 is assigned from $0 before the write and must still read "abc" afterwards, so the assignment
// may not share the text that mid changes in place.
TEST(StringBuiltins, MidChangesOnlyTheVariableItWritesInto) {
    auto shown = titlesOf(R"(
        push $0
        push "abc"
        assign
        push $1
        push $0
        assign
        call mid $0 1 0x158      ; the low byte, 'X'
        call title "{$0} {$1}"
        call mid $0 1 0          ; a zero byte shortens the string
        call title "[{$0}]"
        call strlen $0
        call title "{pop}"
    )");
    EXPECT_EQ(shown, (std::vector<std::string>{"aXc abc", "[a]", "1"}));
}

// An index is pushed before its variable, so $0 ends up holding 1, 2, 3, 2. Searching for 2 from
// index 2 gives 3, and from 4, past the last element, -1. The real 2.0 matches the integer, the
// text "2" does not. Here -2 is a separate answer for a variable that is not a one-dimensional
// array.
TEST(StringBuiltins, ArrfindSearchesOneDimensionalArrays) {
    auto shown = titlesOf(R"(
        call dim $0 4
        push 0
        push $0
        push 1
        assign
        push 1
        push $0
        push 2
        assign
        push 2
        push $0
        push 3
        assign
        push 3
        push $0
        push 2
        assign
        call arrfind $0 2 2
        call arrfind $0 2 4
        call arrfind $0 2 -5     ; a negative start searches from the first element
        call arrfind $0 2.0 0    ; the equality of ==
        call arrfind $0 "2" 0
        call title "{pop} {pop} {pop} {pop} {pop}"
        call dim $1 3            ; elements never assigned are skipped
        push 2
        push $1
        push 5
        assign
        call arrfind $1 5 0
        push $2
        push 1
        assign
        call arrfind $2 1 0      ; a single value
        call dim $3 3 -2
        call arrfind $3 1 0      ; two dimensions
        call title "{pop} {pop} {pop}"
    )");
    EXPECT_EQ(shown, (std::vector<std::string>{"-1 1 1 -1 3", "-2 -2 2"}));
}

TEST(StringBuiltins, WrongArgumentsEndTheTaskWithTheirMessage) {
    struct ErrorCase {
        const char* setup;
        const char* call;
        const char* label;
        const char* message;
    };
    const ErrorCase cases[] = {
        {"", "call strlen 5", "strlen", "引数が文字列になっていません"},
        {"", "call asc 5 0", "asc", "引数が文字列になっていません"},
        {"", "call lefts 5 1", "lefts", "書き込みデータが文字列でないです"},
        {"", "call rights 5 1", "rights", "書き込みデータが文字列でないです"},
        {"", "call strstr \"a\" 5", "strstr", "比較データが文字列でないです"},
        {"", "call strstr 5 5", "strstr", "比較データが文字列でないです"},  // one report
        {"push $0\npush 5\nassign", "call mid $0 0 65", "mid", "書き込みデータが文字列でないです"},
        {"push $0\npush \"ab\"\nassign", "call mid $0 2 65", "mid",
         "書き込み文字列の長さが足りません"},
        {"push $0\npush \"ab\"\nassign", "call mid $0 -1 65", "mid",
         "書き込み文字列の長さが足りません"},
    };
    for (const ErrorCase& c : cases) {
        auto run = runScript(std::string(c.setup) + "\n" + c.call + "\ncall title \"after\"\n");
        // A single line proves two things: the error was reported once, even with two wrong
        // arguments, and the task ended before it could set the title "after".
        ASSERT_EQ(run.lines.size(), 1u) << c.call;
        EXPECT_TRUE(run.lines[0].starts_with(std::string("box\twarning\t") + c.label + " in "))
            << run.lines[0];
        EXPECT_TRUE(run.lines[0].ends_with(std::string("\t") + c.message)) << run.lines[0];
    }
}

}  // namespace
}  // namespace korvex
