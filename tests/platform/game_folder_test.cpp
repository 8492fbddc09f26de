/*
 * Checks how a game's file names, with either kind of slash, mixed ASCII case and code page 932
 * bytes, map onto a real directory. The fixture builds a small tree with one file beside it; find
 * looks up existing files, placeFor gives the path for writing, and both return an empty optional
 * when they refuse.
 */
#include "platform/game_folder.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"
#include "support/test_game.h"

namespace korvex::platform {
namespace {

class GameFolderTest : public ::testing::Test {
protected:
    GameFolderTest() : folder(game.root() / "game") {
        game.writeFile("game/obj/AutoExec.o", "code");
        game.writeFile("game/parts/sysfont.bmp", "font");
        game.writeFile("game/pic/\xE7\xB5\xB5.bmp", "picture");  // 絵.bmp in UTF-8 on disk
        game.writeFile("outside.txt", "secret");
    }
    // Declared before folder, which the constructor builds from game.root().
    testing::TempGame game;
    GameFolder folder;
};

TEST_F(GameFolderTest, FindsWindowsPathsIgnoringAsciiCase) {
    for (const char* name : {"obj\\autoexec.o", "OBJ\\AUTOEXEC.O", "obj/AutoExec.o",
                             "pic\\..\\parts\\sysfont.bmp", ".\\obj\\\\autoexec.o"}) {
        EXPECT_TRUE(folder.find(name).has_value()) << name;
    }
    EXPECT_TRUE(folder.find(sjis("pic\\絵.bmp")).has_value());
    EXPECT_FALSE(folder.find("obj\\missing.o").has_value());
    EXPECT_FALSE(folder.find("obj").has_value());  // a folder is not a file
}

TEST_F(GameFolderTest, NothingOutsideTheFolderIsReachable) {
    std::filesystem::create_symlink(game.root() / "outside.txt", game.root() / "game/link.txt");
    const std::string absolute = (game.root() / "outside.txt").string();
    for (const std::string& name :
         {std::string("..\\outside.txt"), std::string("obj\\..\\..\\outside.txt"), absolute,
          std::string("C:\\outside.txt"), std::string("\\outside.txt"), std::string("link.txt"),
          std::string("\x81")}) {
        // The link lies inside the folder but leads out of it, so its target decides; a lone lead
        // byte 0x81 is no complete character.
        EXPECT_FALSE(folder.find(name).has_value()) << name;
        EXPECT_FALSE(folder.placeFor(name).has_value()) << name;
    }
}

TEST_F(GameFolderTest, PlacesNewFilesInExistingFolders) {
    EXPECT_EQ(folder.placeFor("OBJ\\new.o"), game.root() / "game/obj/new.o");
    // An existing file keeps its spelling on disk, so writing to it adds no second file differing
    // in case.
    EXPECT_EQ(folder.placeFor("obj\\AUTOEXEC.O"), game.root() / "game/obj/AutoExec.o");
    EXPECT_FALSE(folder.placeFor("save\\slot1").has_value());  // no save folder
    EXPECT_FALSE(folder.placeFor("obj").has_value());
}

}  // namespace
}  // namespace korvex::platform
