/*
 * Checks the conversion of a font service's face names into the Shift_JIS list, and the choice of
 * a startup text font from such a list, first on fixed names and then through a whole runtime.
 */
#include "graphics/font_list.h"

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/text_encoding.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using platform::sjis;

class ListedFaces final : public platform::FontService {
public:
    explicit ListedFaces(std::vector<std::string> faces) : faces_(std::move(faces)) {}
    std::vector<std::string> fixedPitchFaces() override { return faces_; }
    std::unique_ptr<platform::Font> makeFont(const platform::FontRequest&) override {
        return nullptr;
    }

private:
    std::vector<std::string> faces_;
};

TEST(FontList, ShiftJisNamesInTheServicesOrder) {
    // "Ǖ" has no code page 932 form.
    ListedFaces fonts({"ＭＳ 明朝", "Ǖ Mono", "IPAゴシック", "DejaVu Sans Mono"});
    // Four names go in and three come out: the unconvertible one is dropped, not replaced. The
    // ASCII name has the same bytes in both encodings, so it needs no sjis().
    EXPECT_EQ(fontList(fonts), (std::vector<std::string>{sjis("ＭＳ 明朝"), sjis("IPAゴシック"),
                                                         "DejaVu Sans Mono"}));
}

TEST(FontList, StartupFontPrefersMinchoThenGothic) {
    struct Case {
        std::vector<const char*> faces;
        const char* chosen;
    };
    // Mincho wins even when listed last. In the fourth row the full-width Ｐ breaks the match, so
    // nothing is chosen.
    const Case cases[] = {
        {{"IPA明朝", "ＭＳ ゴシック", "ＭＳ 明朝"}, "ＭＳ 明朝"},
        {{"ＭＳ ゴシック", "IPA明朝"}, "ＭＳ ゴシック"},
        {{"A ＭＳ 明朝 B", "ＭＳ 明朝"}, "A ＭＳ 明朝 B"},  // the first that contains it
        {{"ＭＳ Ｐ明朝", "IPAゴシック"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faces;
        for (const char* f : c.faces)
            faces.push_back(sjis(f));
        EXPECT_EQ(startupTextFont(faces), sjis(c.chosen)) << c.chosen;
    }
}

TEST(FontList, RuntimeFillsAnEmptyTextFontOnly) {
    testing::TempGame game;
    testing::TestRuntime test(game.root());
    Graphics& graphics = test.runtime().graphics();
    EXPECT_EQ(graphics.textFont, sjis("ＭＳ 明朝"));
    graphics.textFont = "IPAGothic";
    // The name set above must survive this second call.
    test.runtime().chooseStartupFont();
    EXPECT_EQ(graphics.textFont, "IPAGothic");
}

}  // namespace
}  // namespace korvex
