/*
 * Checks the assembler against hand-written byte sequences and the disassembler against the
 * assembler. The first tests fix the encoding of instructions, strings and error messages, and the
 * later ones disassemble an image, assemble the text again and compare the bytes. A round trip
 * alone could hide a mistake shared by both directions, so the literal bytes of the first tests
 * are what pins the format down.
 */
#include "tools/assembly/assembler.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/assembly/disassembler.h"

namespace korvex::assembly {
namespace {

// Takes ints so that byte values, negative numbers and character literals can share one list
// without narrowing errors; the cast keeps the low eight bits.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Operands are four bytes, low byte first: 2.5 is 0x40200000 and appears as 0, 0, 0x20, 0x40.
// `start` is at offset 0, so the references to it are four zero bytes.
TEST(Assembler, InstructionsAndOperands) {
    Assembly a = assemble(R"(
    start:  push 5          ; a comment
            push -1
            push 2.5
            push real 0x7fc00001
            push @start
            push $12
            push void
            call goto
            call 0x305
            gosub @start
            add
            idiv
            .byte 0x82 255
            .int32 @start -2
    )");
    ASSERT_TRUE(a.ok()) << a.errors[0];
    EXPECT_EQ(a.bytes, bytes({0x00, 5,    0,    0,    0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0,
                              0,    0x20, 0x40, 0x01, 1, 0,    0xC0, 0x7F, 0x03, 0,    0,    0,
                              0,    0x07, 12,   0,    0, 0,    0x08, 0x05, 0,    0,    0,    0,
                              0x05, 0x05, 0x03, 0,    0, 0x06, 0,    0,    0,    0,    0x89, 0x9D,
                              0x82, 0xFF, 0,    0,    0, 0,    0xFE, 0xFF, 0xFF, 0xFF}));
}

// The record starts at offset 5, right after the five bytes of `pushs`. Padded directives store
// width, reserved and mode in that order, so `w=-5 m=1` becomes -5, 0, 1 before the digits 0003.
TEST(Assembler, StringsAndDirectives) {
    Assembly a = assemble(R"(
            pushs @text
    text:   record "a\\{{\n情{$12}{$3 w=-5 m=1}{pop}{pop w=2 m=0 r=7}\x00"
    )");
    ASSERT_TRUE(a.ok()) << a.errors[0];
    std::vector<std::uint8_t> expected = bytes({0x02, 5, 0, 0, 0});
    std::vector<std::uint8_t> body =
        bytes({'a',  '\\', '{', '\\', 'n', 0x8F, 0xEE, 0x07, '0', '0', '1', '2', 0x08, 0xFB, 0xFF,
               0xFF, 0xFF, 0,   0,    0,   0,    1,    0,    0,   0,   '0', '0', '0',  '3',  0x09,
               0x0A, 2,    0,   0,    0,   7,    0,    0,    0,   0,   0,   0,   0,    0x00});
    // The body is 44 bytes long, so the low byte of its length is enough and the other three are
    // zero.
    expected.push_back(static_cast<std::uint8_t>(body.size()));
    expected.insert(expected.end(), {0, 0, 0});
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(a.bytes, expected);

    // Pushed strings are records placed after the code.
    Assembly pushed = assemble("push \"ab\"\ncall end");
    // The code is 5 + 5 bytes, so the pooled record starts at 10 with its length 2.
    EXPECT_EQ(pushed.bytes, bytes({0x02, 10, 0, 0, 0, 0x05, 0x12, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(Assembler, ReportsErrorsWithLines) {
    const std::pair<const char*, const char*> cases[] = {
        {"push @nowhere", "line 1: unknown label nowhere"},
        {"\nfrob 1", "line 2: unknown instruction frob"},
        {"call nosuch", "line 1: unknown builtin nosuch"},
        {"x:\nx:", "line 2: label defined twice: x"},
        {"push \"abc", "line 1: unclosed string"},
        {"push \"\\q\"", "line 1: unknown escape \\q"},
        {"push \"{$99999}\"", "line 1: bad directive {$99999}"},
        {"push \"😀\"", "line 1: text cannot be written in Shift-JIS: 😀"},
        {".byte 256", "line 1: bad byte 256"},
        {"add 1", "line 1: add takes no operands"},
    };
    for (auto [source, message] : cases) {
        Assembly a = assemble(source);
        ASSERT_FALSE(a.ok()) << source;
        // Compares the first error alone; the assembler goes on after an error and may report
        // more.
        EXPECT_EQ(a.errors[0], message) << source;
    }
}

// Disassembled text assembles back to exactly the same bytes.
void expectRoundTrip(const std::vector<std::uint8_t>& image) {
    // ASSERT leaves this helper but not the test that called it, so a loop of images carries on
    // after a failure.
    std::string text = disassemble(image);
    Assembly back = assemble(text);
    ASSERT_TRUE(back.ok()) << back.errors[0] << "\n" << text;
    EXPECT_EQ(back.bytes, image) << text;
}

TEST(Disassembler, RoundTripsPrograms) {
    // The program holds values that a careless text form would lose: -0.0, a NaN with payload
    // bits, a lone Shift-JIS lead byte and raw bytes. `sub` is both a label and an instruction,
    // told apart by the colon or the @.
    Assembly program = assemble(R"(
        push $0
        push 0
        assign
    loop:
        push $0
        inc
        call print -2 0 0 0 0 0 0 "値は{$0 w=-3 m=1}です\n{pop}{{"
        push @loop
        push $0
        push 10
        lt
        call nifgoto
        gosub @sub 1.5 -0.0 real 0x7fc00001 "x\x81"
        call 0x01
    sub:
        call arg $1
        push @loop
        push @sub
        sub
        call return
        .byte 0x04 0x82 0xff
    )");
    ASSERT_TRUE(program.ok());
    expectRoundTrip(program.bytes);
    std::string text = disassemble(program.bytes);
    EXPECT_NE(text.find("値は{$0 w=-3 m=1}です"), std::string::npos) << text;
    EXPECT_NE(text.find("call nifgoto"), std::string::npos) << text;
}

TEST(Disassembler, RoundTripsArbitraryBytes) {
    // The fixed seed gives the same 200 images on each run, from 0 to 199 bytes long.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> image(random() % 200);
        for (auto& b : image) {
            // Favour opcodes and small operands so that code and records appear.
            int pick = random() % 4;
            // A quarter of the bytes are 0 to 8, a quarter 0x80 to 0x9F, and half can be anything.
            b = static_cast<std::uint8_t>(pick == 0   ? random() % 9
                                          : pick == 1 ? 0x80 + random() % 32
                                                      : random());
        }
        expectRoundTrip(image);
    }
}

}  // namespace
}  // namespace korvex::assembly
