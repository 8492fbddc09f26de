// Text in the three modes at fixed sizes with the IPA faces, compared with
// stored pictures (support/golden.h). They change when the IPA fonts or
// FreeType change.
#include <gtest/gtest.h>

#include "platform/text_encoding.h"
#include "shell/runtime.h"
#include "support/golden.h"

namespace korvex {
namespace {

// A 200 x 112 screen over a background of two colours, the text crossing
// their border; lines at 16 and 24 pixels in each mode, one with alpha.
constexpr const char* kTextScene = R"(
    call screen 200 112 32 8
    push $0
    call frame 200 112 32 2
    assign
    call fill $0 0 0 200 112 0x283c64
    call fill $0 100 0 100 112 0xd0b890
    call print $0 4 2 16 16 0xffffff 0x000000 "縁取り16px Edge"
    call print $0 4 20 16 16 0xffffff 0x000000ff "65階調 Gray あ"
    call print $0 4 38 16 16 0xfff0a0 0x00ff0000 "5階調 Shade い"
    call print $0 4 56 24 24 0xffffff 0x802020 "二十四\nAa字"
    call print $0 112 56 24 24 0x80ff4040 0x000000ff "半透明"
    call print $0 112 84 24 24 0x00ff00 0x2040c0 "縁"
    push $10
    call spget
    assign
    call spsource $10 $0 0 0 0 0
    call spput $10 0 0 0 0 0 0 0.0
    push $9
    call waitframe
    assign
    call end
)";

TEST(TextGolden, MinchoInEveryMode) {
    std::optional<platform::RgbImage> shot = testing::runGoldenScene(kTextScene);
    ASSERT_TRUE(shot);
    testing::compareWithGolden("text_mincho", *shot);
}

TEST(TextGolden, GothicInEveryMode) {
    std::optional<platform::RgbImage> shot = testing::runGoldenScene(
        kTextScene, [](Runtime& r) { r.graphics().textFont = platform::sjis("ＭＳ ゴシック"); });
    ASSERT_TRUE(shot);
    testing::compareWithGolden("text_gothic", *shot);
}

}  // namespace
}  // namespace korvex
