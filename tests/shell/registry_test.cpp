/*
 * Checks how the settings are read from and written to the registry key, using a registry kept in
 * a file of a temporary folder. The fixture writes that file directly, calls the reader or the
 * writer on a set of settings, and compares either the fields or the key listed as text. Numbers
 * are read from character codes without checking for digits, so several expected values are plain
 * arithmetic on those codes. Reading goes value by value in a fixed order, which decides what an
 * overlong value cuts off.
 */
#include "shell/registry.h"

#include <gtest/gtest.h>

#include "support/settings_fixture.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::OwnedSettings;
using testing::TempGame;

class RegistryRules : public ::testing::Test {
protected:
    // Changes the file after registry_ was made, so the tests rely on the content being read at
    // access.
    void store(std::string_view values) {
        home_.writeFile("registry.ini", "[software\\Vesk\\Halvoran]\n" + std::string(values));
    }
    void read() { readRegistry(registry_.get(), "/games/prog", s_.view); }
    // Lists the values in stored order; a missing key gives an empty string.
    std::string key() {
        std::string out;
        auto values = registry_->readKey(kRegistryKey);
        for (const platform::RegistryValue& v :
             values.value_or(std::vector<platform::RegistryValue>{}))
            out += v.name + "=" + v.data + "\n";
        return out;
    }
    TempGame home_;
    // Uses home_, which therefore has to be declared first.
    std::unique_ptr<platform::Registry> registry_ =
        platform::makeRegistryFile(home_.root() / "registry.ini");
    OwnedSettings s_;
};

TEST_F(RegistryRules, WithoutAKeyThereIsNoInstallationMode) {
    // A leftover that the reading must overwrite with -1.
    s_.shell.instMode = 5;
    read();
    EXPECT_EQ(s_.shell.instMode, -1);
    EXPECT_EQ(s_.shell.installFolder, "/games/prog");
    readRegistry(nullptr, "/x", s_.view);  // no registry at all: the same
    EXPECT_EQ(s_.shell.instMode, -1);
}

TEST_F(RegistryRules, ValuesAreReadCodeByCode) {
    // Names match regardless of case: instpath and DD_MEMORY are found too.
    store(
        "InstMode=2\ninstpath=/games/installed\nDD_Mode=/\nDD_MEMORY=0\n"
        "DD_ColorDepth=16\nDS_Mode=0\nUnknown=9\n");
    read();
    EXPECT_EQ(s_.shell.instMode, 2);
    EXPECT_EQ(s_.shell.installFolder, "/games/installed");
    EXPECT_EQ(s_.display.ddMode, -1);  // the character below "0"
    EXPECT_EQ(s_.display.ddMemory, 0);
    EXPECT_EQ(s_.display.ddColorDepth, 16);
    EXPECT_EQ(s_.graphics.screenDepth, 16);
    EXPECT_EQ(s_.sound.dsMode, -1);

    store("InstMode=\nInstPath=relative\nDD_ColorDepth=8\n");  // nothing where a digit stands
    read();
    EXPECT_EQ(s_.shell.instMode, -48);  // the terminating zero, as read code by code
    EXPECT_EQ(s_.shell.installFolder, "/games/prog/relative");
    // Two codes are read as 10 * first + second - 528, where 528 is 11 * 48. "16" gives 490 + 54 -
    // 528 = 16; a lone "8" is followed by the terminating zero and gives 560 + 0 - 528 = 32.
    EXPECT_EQ(s_.display.ddColorDepth, 10 * '8' - 528);
}

TEST_F(RegistryRules, AValueTooLongForItsBufferEndsTheReading) {
    store("InstMode=1\nInstPath=/" + std::string(300, 'p') + "\nDD_Mode=0\n");
    read();
    EXPECT_EQ(s_.shell.instMode, 1);
    EXPECT_EQ(s_.shell.installFolder, "/games/prog");
    EXPECT_EQ(s_.display.ddMode, 1);  // after the long value: not read
}

TEST_F(RegistryRules, WritesTheDirectXChoicesIntoAnExistingKeyOnly) {
    writeRegistry(registry_.get(), s_.view);
    EXPECT_FALSE(registry_->readKey(kRegistryKey));  // never made by the runtime

    store("InstMode=2\nInstPath=/g\n");
    s_.display.ddMode = -1;
    s_.display.ddMemory = 2;
    s_.display.ddColorDepth = 8;
    s_.sound.dsMode = -1;
    writeRegistry(registry_.get(), s_.view);
    // -1 is written as "/", the character before "0", and the depth with two digits, because the
    // reader takes two.
    EXPECT_EQ(key(),
              "InstMode=2\nInstPath=/g\nDD_Mode=/\nDD_Memory=2\nDD_ColorDepth=08\nDS_Mode=0\n");
    OwnedSettings back;
    readRegistry(registry_.get(), "/p", back.view);
    EXPECT_EQ(back.display.ddMode, -1);
    EXPECT_EQ(back.display.ddColorDepth, 8);
    EXPECT_EQ(back.sound.dsMode, -1);
}

TEST_F(RegistryRules, RegisteringWritesWhatAnInstallerWould) {
    TempGame game;
    // The path is stored normalized, without the dot and the final slash.
    ASSERT_TRUE(registerGame(*registry_, game.root() / "." / "", 3));
    EXPECT_EQ(key(), "InstMode=3\nInstPath=" + game.root().string() + "\n");
    ASSERT_TRUE(registerGame(*registry_, game.root(), 1));  // again: replaced
    EXPECT_EQ(key(), "InstMode=1\nInstPath=" + game.root().string() + "\n");
    ASSERT_TRUE(unregisterGame(*registry_));
    EXPECT_FALSE(registry_->readKey(kRegistryKey));
}

}  // namespace
}  // namespace korvex
