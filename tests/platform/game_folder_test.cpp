/*
 * Checks how a game's own path names, with backslashes, any ASCII letter case and Shift-JIS bytes,
 * become files under one folder on disk. find must give a file that is there; placeFor must give
 * the path to write, for a new or an existing file, provided its folder exists. Both keep the same
 * border: a name that leads outside by dots, drive, absolute path or link yields no value.
 */
#include "platform/game_folder.h"

#include <gtest/gtest.h>

#include "platform/text_encoding.h"
#include "support/test_game.h"

namespace korvex::platform {
namespace {

namespace fs = std::filesystem;

class GameFolderTest : public ::testing::Test {
protected:
    GameFolderTest() : folder(game.root() / "game") {
        game.writeFile("game/obj/AutoExec.o", "code");
        game.writeFile("game/parts/sysfont.bmp", "font");
        game.writeFile("game/pic/\xE7\xB5\xB5.bmp", "picture");  // 絵.bmp in UTF-8 on disk
        // This file and the next really exist, one level above the folder, so a lookup that
        // escaped would find them rather than fail for want of a file.
        game.writeFile("outside.txt", "secret");
        game.writeFile("outside/inner.txt", "secret");
    }
    // Must stay declared before folder, whose initialiser calls game.root(): members are built in
    // declaration order.
    testing::TempGame game;
    GameFolder folder;
};

TEST_F(GameFolderTest, FindsWindowsPathsIgnoringAsciiCase) {
    for (const char* name : {"obj\\autoexec.o", "OBJ\\AUTOEXEC.O", "obj/AutoExec.o",
                             "pic\\..\\parts\\sysfont.bmp", ".\\obj\\\\autoexec.o"}) {
        EXPECT_TRUE(folder.find(name).has_value()) << name;
    }
    // 絵 is 8A 47 in Shift-JIS, and 47 is also the ASCII letter G, so folding case byte by byte
    // would turn it into another character.
    EXPECT_TRUE(folder.find(sjis("pic\\絵.bmp")).has_value());
    EXPECT_FALSE(folder.find("obj\\missing.o").has_value());
    EXPECT_FALSE(folder.find("obj").has_value());  // a folder is not a file
}

TEST_F(GameFolderTest, NothingOutsideTheFolderIsReachable) {
    fs::create_symlink(game.root() / "outside.txt", game.root() / "game/link.txt");
    fs::create_directory_symlink(game.root() / "outside", game.root() / "game/away");
    // The target does not exist: find has nothing to open, but a write through the link would
    // create a file outside, so placeFor must refuse it too.
    fs::create_symlink(game.root() / "outside/new.txt", game.root() / "game/dangling.txt");
    fs::create_symlink("loop", game.root() / "game/loop");
    const std::string absolute = (game.root() / "outside.txt").string();
    // The length is given because a plain C string would end at the NUL: 14 bytes of name, the NUL
    // and 18 bytes of climbing path make 33.
    const std::string nul("obj\\autoexec.o\0\\..\\..\\outside.txt", 33);
    for (const std::string& name :
         {std::string("..\\outside.txt"), std::string("obj\\..\\..\\outside.txt"), absolute,
          std::string("C:\\outside.txt"), std::string("c:outside.txt"),
          std::string("\\outside.txt"), std::string("\\\\server\\share\\outside.txt"),
          std::string("link.txt"), std::string("away\\inner.txt"), std::string("away\\new.txt"),
          std::string("dangling.txt"), std::string("loop"), std::string("loop\\x"),
          std::string("\x81"), std::string("obj\\auto\x81"), nul,
          std::string("obj\\autoexec.o\0", 15), std::string(300, 'a')}) {
        EXPECT_FALSE(folder.find(name).has_value()) << name;
        EXPECT_FALSE(folder.placeFor(name).has_value()) << name;
    }
}

// Links that stay inside the folder are followed.
TEST_F(GameFolderTest, LinksInsideTheFolderAreFollowed) {
    fs::create_directory_symlink("obj", game.root() / "game/alias");
    fs::create_symlink("../obj/AutoExec.o", game.root() / "game/parts/start.o");
    EXPECT_TRUE(folder.find("alias\\autoexec.o").has_value());
    EXPECT_TRUE(folder.find("parts\\start.o").has_value());
    EXPECT_EQ(folder.placeFor("ALIAS\\new.o"), game.root() / "game/alias/new.o");
}

TEST_F(GameFolderTest, PlacesNewFilesInExistingFolders) {
    EXPECT_EQ(folder.placeFor("OBJ\\new.o"), game.root() / "game/obj/new.o");
    // The spelling on disk wins over the one asked for, so a rewrite does not leave a second file
    // that differs only in case.
    EXPECT_EQ(folder.placeFor("obj\\AUTOEXEC.O"), game.root() / "game/obj/AutoExec.o");
    EXPECT_FALSE(folder.placeFor("save\\slot1").has_value());  // no save folder
    EXPECT_FALSE(folder.placeFor("obj").has_value());
}

// 表, ソ and 能 end in the byte 0x5C, the backslash: as first, middle and last
// character of a file or folder name, on disk in UTF-8 or in the game's own
// Shift-JIS bytes (a disc mounted without conversion).
TEST_F(GameFolderTest, FindsShiftJisNamesWhoseSecondByteIsABackslash) {
    struct Case {
        const char* onDisk;    // UTF-8
        const char* gamePath;  // UTF-8, converted to Shift-JIS
    } cases[] = {
        {"表.dat", "表.dat"},
        {"a表b.dat", "A表B.DAT"},
        {"ソ", "ソ"},
        {"能/ソ能.txt", "能\\ソ能.txt"},
        {"x表/能x/ソ", "x表\\能X\\ソ"},
        {"表能ソ/ソ能表/a", "表能ソ\\ソ能表\\.\\a"},
    };
    for (bool raw : {false, true}) {
        // Each round gets a fresh tree, so a UTF-8 name from the first cannot satisfy the
        // Shift-JIS round.
        testing::TempGame disc;
        for (const Case& c : cases) {
            std::string name = raw ? sjis(c.onDisk) : c.onDisk;
            disc.writeFile(name, name);
        }
        GameFolder discFolder(disc.root());
        for (const Case& c : cases) {
            std::optional<fs::path> found = discFolder.find(sjis(c.gamePath));
            ASSERT_TRUE(found.has_value()) << c.gamePath << (raw ? " (Shift-JIS on disk)" : "");
            EXPECT_EQ(*found, disc.root() / (raw ? sjis(c.onDisk) : std::string(c.onDisk)));
            std::optional<fs::path> placed = discFolder.placeFor(sjis(c.gamePath));
            EXPECT_EQ(placed, found) << "an existing file is replaced under its own name";
        }
        // The trail byte never splits a path: 表 is not a folder "\x95".
        disc.writeFile("\x95/x", "x");
        // The bytes 95 5C 78 read as 表 and x, a single name that is not on the disc; split at 5C
        // they would reach the file just written.
        EXPECT_FALSE(discFolder.find("\x95\\x").has_value());
    }
}

}  // namespace
}  // namespace korvex::platform
