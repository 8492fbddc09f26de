// The fontconfig and FreeType font service with our own configuration and
// the IPA faces: which faces names find, the font list, sizes and the three
// bitmap formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/freetype/freetype_fonts.h"
#include "support/test_game.h"

namespace korvex::platform {
namespace {

// Each call builds a new service that writes to the caller's stream, so the warnings a test
// compares come from its own service alone.
std::unique_ptr<FontService> ourFonts(std::ostream& warnings) {
    return makeFreeTypeFonts(installedFontConfiguration(), warnings);
}

// The 65-level bitmap of one character: its metrics and bytes.
struct Rendered {
    GlyphMetrics metrics;
    std::vector<std::uint8_t> bytes;
    // The comparison takes in the zero padding after each row too, so two renderings are equal
    // only when face, size and format gave the very same bitmap.
    bool operator==(const Rendered& o) const {
        return metrics.width == o.metrics.width && metrics.height == o.metrics.height &&
               metrics.originX == o.metrics.originX && metrics.originY == o.metrics.originY &&
               bytes == o.bytes;
    }
};

// Makes a new font for each call and gives nothing when either the font or the glyph cannot be
// had. The default width of 12 is half the height of 24, which leaves the IPA faces in their
// natural proportions.
std::optional<Rendered> render(FontService& fonts, const std::string& face, char32_t c,
                               GlyphFormat format = GlyphFormat::levels65, std::int32_t height = 24,
                               std::int32_t width = 12) {
    std::unique_ptr<Font> font = fonts.makeFont({face, height, width});
    if (!font) return std::nullopt;
    // The filler 0xEE is above every level of the gray formats, so a byte the font service leaves
    // unwritten shows up in the checks instead of passing for an empty pixel.
    std::vector<std::uint8_t> buffer(1 << 16, 0xEE);
    std::optional<GlyphMetrics> m = font->glyph(c, format, buffer);
    if (!m) return std::nullopt;
    // The buffer is cut to the bitmap only now, as its size follows from the metrics the call
    // returned; the filler behind it would otherwise be compared as well.
    buffer.resize(glyphRowBytes(format, m->width) * static_cast<std::size_t>(m->height));
    return Rendered{*m, buffer};
}

TEST(FreeTypeFonts, WindowsNamesFindTheIpaFaces) {
    std::ostringstream warnings;
    auto fonts = ourFonts(warnings);
    std::optional<Rendered> mincho = render(*fonts, "IPAMincho", U'永');
    std::optional<Rendered> gothic = render(*fonts, "IPAGothic", U'永');
    // Two empty optionals compare equal, so without this check the loops below could pass with
    // nothing rendered at all.
    ASSERT_TRUE(mincho && gothic);
    // The two faces must draw this character differently, or the loops could not tell which of
    // them a name found.
    EXPECT_FALSE(*mincho == *gothic);
    for (const char* name : {"ＭＳ 明朝", "MS Mincho", "ＭＳ Ｐ明朝", "IPA明朝"}) {
        EXPECT_EQ(render(*fonts, name, U'永'), mincho) << name;
    }
    // The last name differs from IPAGothic only in case and a blank, both of which fontconfig
    // ignores when it compares family names.
    for (const char* name : {"ＭＳ ゴシック", "MS Gothic", "ＭＳ Ｐゴシック", "ipa gothic"}) {
        EXPECT_EQ(render(*fonts, name, U'永'), gothic) << name;
    }
    EXPECT_EQ(warnings.str(), "");
}

TEST(FreeTypeFonts, UnknownNamesFallBackToIpaMinchoWarningOncePerName) {
    std::ostringstream warnings;
    auto fonts = ourFonts(warnings);
    std::optional<Rendered> mincho = render(*fonts, "IPAMincho", U'永');
    EXPECT_EQ(render(*fonts, "No Such Face", U'永'), mincho);
    EXPECT_EQ(render(*fonts, "No Such Face", U'永'), mincho);
    EXPECT_EQ(render(*fonts, "", U'永'), mincho);
    // Three requests give two lines: the repeated name is silent the second time, and the empty
    // name counts as a name of its own. The exact match also shows that IPAMincho itself brought
    // no warning.
    EXPECT_EQ(warnings.str(),
              "korvex: no font face \"No Such Face\" is installed; IPA Mincho is used instead\n"
              "korvex: no font face \"\" is installed; IPA Mincho is used instead\n");
}

TEST(FreeTypeFonts, ReadsNoFontconfigFileButOurs) {
    // A user configuration that would send the Mincho name elsewhere.
    testing::TempGame home;
    home.writeFile("fontconfig/fonts.conf", R"(<?xml version="1.0"?>
<fontconfig><match target="pattern"><test name="family"><string>ＭＳ 明朝</string></test>
<edit name="family" mode="assign" binding="strong"><string>IPAGothic</string></edit></match>
</fontconfig>)");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the string that getenv pointed to.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.root().c_str(), 1);
    std::ostringstream warnings;
    auto fonts = ourFonts(warnings);
    // Both renderings are made while the variable is still set, so a user file read as late as the
    // first lookup would show here too: the left side would then be the Gothic face.
    EXPECT_EQ(render(*fonts, "ＭＳ 明朝", U'永'), render(*fonts, "IPAMincho", U'永'));
    // The environment belongs to the whole process, so it is put back for later tests; a variable
    // that was unset is removed again, as an empty one is not the same.
    if (old) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(FreeTypeFonts, MissingConfigurationWarnsAndLosesOnlyTheAliases) {
    std::ostringstream warnings;
    auto fonts = makeFreeTypeFonts("/nonexistent/fonts.conf", warnings);
    std::optional<Rendered> gothic = render(*fonts, "IPAGothic", U'永');
    ASSERT_TRUE(gothic);
    // With the aliases this name gives the Gothic face; without them it is unknown and takes the
    // Mincho fallback.
    EXPECT_EQ(render(*fonts, "ＭＳ ゴシック", U'永'), render(*fonts, "IPAMincho", U'永'));
    EXPECT_EQ(warnings.str(),
              "korvex: the font configuration /nonexistent/fonts.conf cannot be read; fonts are "
              "found without its face names\n"
              "korvex: no font face \"ＭＳ ゴシック\" is installed; IPA Mincho is used instead\n");
}

TEST(FreeTypeFonts, ListsFixedPitchFacesAndTheMsNamesSorted) {
    std::ostringstream warnings;
    std::vector<std::string> faces = ourFonts(warnings)->fixedPitchFaces();
    auto has = [&](const char* name) {
        return std::find(faces.begin(), faces.end(), name) != faces.end();
    };
    for (const char* listed : {"ＭＳ 明朝", "ＭＳ ゴシック", "IPA明朝", "IPAゴシック"}) {
        EXPECT_TRUE(has(listed)) << listed;
    }
    // Proportional faces, the English and proportional alias names, a second
    // name of a listed face, bitmap faces.
    for (const char* unlisted : {"IPA P明朝", "IPAPMincho", "ＭＳ Ｐ明朝", "MS Mincho", "IPAMincho",
                                 "DejaVu Sans", "Fixed"}) {
        EXPECT_FALSE(has(unlisted)) << unlisted;
    }
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    // Equal names are neighbours only in a sorted list, so this finds every duplicate once the
    // check above holds.
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end()), faces.end());
}

TEST(FreeTypeFonts, PositiveHeightIsTheCellAndWidthTheAverageCharacter) {
    std::ostringstream warnings;
    auto fonts = ourFonts(warnings);
    // The IPA faces' cell is their em: 1802 + 246 of 2048 units.
    const std::pair<std::int32_t, std::int32_t> ascents[] = {
        {24, 21}, {16, 14}, {-24, 21}, {48, 42}};
    // The ascent is height * 1802 / 2048, rounded: 24 gives 21.1, so 21, and 48 gives 42.2, so 42.
    // A negative height asks for the em instead of the cell, and as the two are equal here, -24
    // gives 21 like 24.
    for (auto [height, ascent] : ascents) {
        std::unique_ptr<Font> font = fonts->makeFont({"ＭＳ 明朝", height, 8});
        ASSERT_TRUE(font);
        EXPECT_EQ(font->ascent(), ascent) << height;
    }
    EXPECT_FALSE(fonts->makeFont({"ＭＳ 明朝", 0, 8}));
    // The black square at an average width of half the em is as wide as
    // high; at 6 half as wide; without a width as wide as high again.
    auto square = [&](std::int32_t average) {
        // A failed rendering becomes all-zero metrics, which the height check below catches;
        // without that check, zero widths would agree with each other.
        return render(*fonts, "ＭＳ ゴシック", U'■', GlyphFormat::levels65, 24, average)
            .value_or(Rendered{})
            .metrics;
    };
    GlyphMetrics full = square(12);
    EXPECT_GT(full.height, 12);
    EXPECT_NEAR(full.width, full.height, 1);
    // The sign of the width does not matter. The tolerance of one pixel covers both the halving of
    // an odd width and the rounding of the outline.
    for (std::int32_t average : {6, -6}) {
        EXPECT_NEAR(square(average).width, full.width / 2, 1) << average;
        EXPECT_EQ(square(average).height, full.height) << average;
    }
    EXPECT_EQ(square(0).width, full.width);
}

TEST(FreeTypeFonts, BitmapsInTheirFormats) {
    std::ostringstream warnings;
    auto fonts = ourFonts(warnings);
    // Zero counts as a level, so full coverage is 64 of 65 levels and 4 of 5.
    const std::pair<GlyphFormat, std::uint8_t> formats[] = {
        {GlyphFormat::oneBit, 0xFF}, {GlyphFormat::levels65, 64}, {GlyphFormat::levels5, 4}};
    for (auto [format, full] : formats) {
        // The black square: full coverage inside (its sides may fall inside
        // a pixel column), zero padding after each row.
        std::optional<Rendered> block = render(*fonts, "ＭＳ ゴシック", U'■', format, 7, 0);
        ASSERT_TRUE(block);
        const GlyphMetrics& m = block->metrics;
        std::size_t rowBytes = glyphRowBytes(format, m.width);
        EXPECT_EQ(rowBytes % 4, 0u);
        // At least four columns leave inner pixels to check between the two sides; at most eight
        // keep a one-bit row within its first byte and the shift below from going negative.
        ASSERT_GE(m.width, 4);
        ASSERT_LE(m.width, 8);
        ASSERT_GE(m.height, 4);
        for (std::int32_t y = 0; y < m.height; ++y) {
            const std::uint8_t* row = block->bytes.data() + y * rowBytes;
            auto zero = [](std::uint8_t b) { return b == 0; };
            if (format == GlyphFormat::oneBit) {
                // The leftmost pixel is the highest bit: at a width of 6, 0xFF << 2 cut to a byte
                // is 0xFC, six set bits and two of padding.
                EXPECT_EQ(row[0], static_cast<std::uint8_t>(0xFF << (8 - m.width))) << y;
                EXPECT_TRUE(std::all_of(row + 1, row + rowBytes, zero));
            } else {
                // The first and last columns are left out, as they may be covered in part; the
                // next check only holds them to the format's range.
                EXPECT_TRUE(
                    std::all_of(row + 1, row + m.width - 1, [&](auto g) { return g == full; }));
                EXPECT_TRUE(std::all_of(row, row + m.width, [&](auto g) { return g <= full; }));
                EXPECT_TRUE(std::all_of(row + m.width, row + rowBytes, zero));
            }
        }
        // Anti-aliased edges of a disc stay inside the format's range.
        std::optional<Rendered> round = render(*fonts, "ＭＳ 明朝", U'●', format, 24, 12);
        ASSERT_TRUE(round);
        if (format != GlyphFormat::oneBit) {
            std::uint8_t most = *std::max_element(round->bytes.begin(), round->bytes.end());
            EXPECT_EQ(most, full);
            // Some pixel must lie strictly between empty and full, which a plain black and white
            // bitmap scaled to the format's top level would not have.
            EXPECT_TRUE(std::any_of(round->bytes.begin(), round->bytes.end(),
                                    [&](auto g) { return g > 0 && g < full; }));
        }
    }
}

TEST(FreeTypeFonts, GlyphsThatCannotBeHad) {
    std::ostringstream warnings;
    auto fonts = ourFonts(warnings);
    std::unique_ptr<Font> font = fonts->makeFont({"ＭＳ 明朝", 24, 12});
    ASSERT_TRUE(font);
    std::vector<std::uint8_t> small(16, 0xEE);
    // Too large for the buffer: nothing, and the buffer untouched; the size alone is there.
    EXPECT_FALSE(font->glyph(U'永', GlyphFormat::levels65, small));
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](auto b) { return b == 0xEE; }));
    std::optional<GlyphMetrics> size = font->glyphSize(U'永');
    ASSERT_TRUE(size);
    // At one byte a pixel, a single row is already longer than the 16 bytes offered above, so the
    // refusal was due to the size.
    EXPECT_GT(size->width, 16);
    // No glyph in the face.
    EXPECT_FALSE(font->glyphSize(U'\U0010FFFD'));
    // Ample for one glyph at this height, so only the lacking glyph can make the call fail.
    std::vector<std::uint8_t> big(4096);
    EXPECT_FALSE(font->glyph(U'\U0010FFFD', GlyphFormat::oneBit, big));
    // A space has a glyph without ink.
    std::fill(big.begin(), big.end(), 0xEE);
    std::optional<GlyphMetrics> space = font->glyph(U' ', GlyphFormat::oneBit, big);
    ASSERT_TRUE(space);
    // Only the bitmap's own bytes are checked; they held 0xEE before the call, so the zeros were
    // written by it.
    std::size_t bytes = glyphRowBytes(GlyphFormat::oneBit, space->width) * space->height;
    EXPECT_TRUE(std::all_of(big.begin(), big.begin() + bytes, [](auto b) { return b == 0; }));
}

}  // namespace
}  // namespace korvex::platform
