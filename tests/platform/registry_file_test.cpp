/*
 * Checks a registry kept as plain text, in two layers. The parser and formatter are tried on a
 * string alone, then the fixture's tests drive a Registry against a file in a temporary folder and
 * compare the raw text left on disk, so spacing, order and letter case all count. The last test
 * only derives the file's path from environment variables.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/game_folder.h"
#include "platform/registry.h"
#include "support/test_game.h"

namespace korvex::platform {
namespace {

using korvex::testing::TempGame;

std::string fileText(const std::filesystem::path& path) {
    auto bytes = readWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(RegistryText, KeepsEveryLineAndFindsValuesOnlyInSections) {
    std::string text =
        "; written by hand\r\nLoose=1\n[Other]\nA=1\n\n[software\\Vesk\\Halvoran]\n"
        "InstMode=2\n  InstPath = /games/h a l \n# a comment\nnot a value\n=nameless\n";
    RegistryText parsed = parseRegistryText(text);
    // Two headers give three sections: the lines ahead of the first header form section 0, so its
    // lines[1] is "Loose=1", without a value despite the equals sign.
    ASSERT_EQ(parsed.sections.size(), 3u);
    EXPECT_FALSE(parsed.sections[0].lines[1].value);  // before any section
    const RegistrySection& game = parsed.sections[2];
    EXPECT_EQ(game.name, "software\\Vesk\\Halvoran");
    ASSERT_EQ(game.lines.size(), 5u);
    EXPECT_EQ(game.lines[0].value, (RegistryValue{"InstMode", "2"}));
    // Spaces around the name are dropped, but everything after the equals sign is kept, including
    // the space at each end.
    EXPECT_EQ(game.lines[1].value, (RegistryValue{"InstPath", " /games/h a l "}));  // as stored
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(game.lines[i].value) << game.lines[i].text;
    // Written again line for line (line ends become line feeds).
    std::string expected = text;
    expected.erase(expected.find('\r'), 1);
    EXPECT_EQ(formatRegistryText(parsed), expected);
}

class RegistryFileTest : public ::testing::Test {
protected:
    // Declared first because file_ and registry_ are initialised from it, in this order.
    TempGame home_;
    std::filesystem::path file_ = home_.root() / "korvex" / "registry.ini";
    std::unique_ptr<Registry> registry_ = makeRegistryFile(file_);
};

TEST_F(RegistryFileTest, AMissingKeyIsNeverMadeByAWrite) {
    EXPECT_FALSE(registry_->readKey("software\\Vesk\\Halvoran"));
    EXPECT_FALSE(registry_->writeValues("software\\Vesk\\Halvoran", {{"DD_Mode", "1"}}));
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_TRUE(registry_->removeKey("software\\Vesk\\Halvoran"));  // nothing to remove
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(RegistryFileTest, ValuesAreReplacedInPlaceOrAddedAndNamesIgnoreCase) {
    home_.writeFile("korvex/registry.ini",
                    "[Other]\nX=1\n\n[SOFTWARE\\vesk\\HALVORAN]\ninstmode=2\nDD_Mode=1\n\n");
    // The new spelling dd_mode takes the old line's place, and DS_Mode goes after the last value,
    // ahead of the blank line. "a\nb" would break into two lines, so Bad is left out while the
    // call still succeeds.
    EXPECT_TRUE(registry_->writeValues("software\\Vesk\\Halvoran",
                                       {{"dd_mode", "0"}, {"DS_Mode", "1"}, {"Bad", "a\nb"}}));
    EXPECT_EQ(fileText(file_),
              "[Other]\nX=1\n\n[SOFTWARE\\vesk\\HALVORAN]\ninstmode=2\ndd_mode=0\nDS_Mode=1\n\n");
    auto values = registry_->readKey("Software\\Vesk\\Halvoran");
    ASSERT_TRUE(values);
    EXPECT_EQ(*values,
              (std::vector<RegistryValue>{{"instmode", "2"}, {"dd_mode", "0"}, {"DS_Mode", "1"}}));
}

TEST_F(RegistryFileTest, KeysAreMadeAndRemovedLeavingTheOthers) {
    // The third argument lets a missing key be made; without it the write is refused.
    EXPECT_TRUE(registry_->writeValues("A", {{"X", "1"}}, true));
    EXPECT_TRUE(registry_->writeValues("B", {{"Y", "2"}}, true));
    EXPECT_EQ(fileText(file_), "[A]\nX=1\n[B]\nY=2\n");
    EXPECT_TRUE(registry_->removeKey("a"));
    EXPECT_EQ(fileText(file_), "[B]\nY=2\n");
}

TEST_F(RegistryFileTest, AFileThatCannotBeWrittenIsKept) {
    home_.writeFile("korvex/registry.ini", "[K]\nX=1\n");
    std::filesystem::permissions(file_, std::filesystem::perms::owner_read);
    EXPECT_FALSE(registry_->writeValues("K", {{"X", "2"}}));
    EXPECT_EQ(fileText(file_), "[K]\nX=1\n");
}

TEST(UserRegistryFile, FollowsXdgConfigHomeElseTheHomeFolder) {
    // Copied into strings because setenv may invalidate what getenv returned.
    std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(userRegistryFile(), "/cfg/korvex/registry.ini");
    for (const char* unusable : {"", "relative/cfg"}) {
        setenv("XDG_CONFIG_HOME", unusable, 1);
        EXPECT_EQ(userRegistryFile(), "/home/player/.config/korvex/registry.ini") << unusable;
    }
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
}  // namespace korvex::platform
