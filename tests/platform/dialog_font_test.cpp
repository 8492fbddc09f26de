// The face of the menus and dialogs: found through our own font
// configuration, the same one the font service loads, and always a face that
// can show Japanese.
#include "platform/real/dialog_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/freetype/freetype_fonts.h"
#include "platform/freetype/shared_fontconfig.h"
#include "support/test_game.h"

namespace korvex::platform {
namespace {

TEST(DialogFont, IsIpaGothicOrTheBestFaceThatCoversJapanese) {
    std::ostringstream warnings;
    auto fontconfig = std::make_shared<SharedFontconfig>(installedFontConfiguration(), warnings);
    FontconfigFaces& faces = fontconfig->faces();
    std::optional<FaceFile> gothic = faces.find("IPAGothic");
    ASSERT_TRUE(gothic);
    EXPECT_EQ(DialogFont(fontconfig).face(), gothic);
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"IPAGothic", true},
        {"ＭＳ ゴシック", true},  // our configuration's alias
        {"No Such Face", true},   // any face that covers Japanese
        {"DejaVu Sans", false},   // the family wins, and it shows no Japanese
    };
    for (const Case& c : cases) {
        if (c.name == std::string("DejaVu Sans") && !faces.find(c.name)) continue;
        std::optional<FaceFile> face = faces.covering(c.name, "ja");
        EXPECT_EQ(face.has_value(), c.found) << c.name;
        // Every face it gives covers Japanese: the IPA faces here.
        if (face) {
            EXPECT_TRUE(face == gothic || face == faces.find("IPAMincho")) << c.name;
        }
    }
    EXPECT_EQ(faces.covering("IPAGothic", "ja"), gothic);
    EXPECT_EQ(warnings.str(), "");
}

// The font service and the dialogs share one configuration: it is read once
// (one warning for a missing file), and never the user's.
TEST(DialogFont, SharesTheFontServicesConfigurationAndReadsItOnce) {
    std::ostringstream warnings;
    auto missing = std::make_shared<SharedFontconfig>("/nonexistent/fonts.conf", warnings);
    std::unique_ptr<FontService> fonts = makeFreeTypeFonts(missing, warnings);
    EXPECT_NE(fonts->makeFont({"IPAGothic", 16, 0}), nullptr);
    DialogFont font(missing);
    EXPECT_TRUE(font.face());
    EXPECT_EQ(warnings.str(),
              "korvex: the font configuration /nonexistent/fonts.conf cannot be read; fonts are "
              "found without its face names\n");

    // A user configuration that would give Japanese the Mincho face.
    testing::TempGame home;
    home.writeFile("fontconfig/fonts.conf", R"(<?xml version="1.0"?>
<fontconfig><match target="pattern"><test name="family"><string>IPAGothic</string></test>
<edit name="family" mode="assign" binding="strong"><string>IPAMincho</string></edit></match>
</fontconfig>)");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.root().c_str(), 1);
    auto ours = std::make_shared<SharedFontconfig>(installedFontConfiguration(), warnings);
    EXPECT_EQ(DialogFont(ours).face(), ours->faces().find("IPAGothic"));
    if (old) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace korvex::platform
