/*
 * Runs scripts that open, read, write and close files in a temporary game folder, and compares the
 * headless platform's lines and the bytes left on disk. run adds the closing call end, creates a
 * runtime, applies configure_ if set and returns the lines, so one test can start several runs on
 * the same files. A script keeps the handle from fopen in a variable and passes it to later calls.
 * Misuse by a script shows a box and ends it, while trouble with files on disk is reported and the
 * script goes on.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/game_folder.h"
#include "script/save_encoding.h"
#include "support/test_game.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Gives two 0xEE bytes for a file that cannot be read, so a missing file is not mistaken for an
// empty one.
Bytes fileBytes(const fs::path& path) {
    return platform::readWholeFile(path).value_or(Bytes{0xEE, 0xEE});
}

// A game with data\ and save\ folders; each run gets a fresh runtime.
class FileBuiltins : public ::testing::Test {
protected:
    // Writing does not create missing folders, so both must exist before a script writes a file.
    FileBuiltins() {
        fs::create_directories(game_.root() / "data");
        fs::create_directories(game_.root() / "save");
    }

    std::vector<std::string> run(std::string_view source) {
        game_.writeScript("autoexec", std::string(source) + "\ncall end\n");
        testing::TestRuntime test(game_.root());
        // Applied after the engine is built and before the script starts, so it can change where
        // files are searched.
        if (configure_) configure_(test.engine());
        test.run();
        return test.lines();
    }

    fs::path path(std::string_view relative) const { return game_.root() / relative; }

    testing::TempGame game_;
    std::function<void(Engine&)> configure_;
};

// Modes 3 and 2 write and read encoded files in save\, modes 1 and 0 plain files in data\. The
// handle variable is pushed before fopen so that assign finds it below the result.
TEST_F(FileBuiltins, SaveFilesRoundTripVariables) {
    auto lines = run(R"(
        push $0
        push 7
        assign
        push $1
        push "abc"
        assign
        push $9
        call fopen "Slot1.dat" 3
        assign
        call fsave $9 $0
        call fsave $9 $1
        call fclose $9
        push $9
        call fopen "SLOT1.DAT" 2     ; names match without case
        assign
        call fload $9 $2
        call fload $9 $3
        call fclose $9
        call title "{$2} {$3}"
    )");
    EXPECT_EQ(lines, std::vector<std::string>{"title\t7 abc"});
    // A record here is the shape (0 for a single value), a type and the value, in little-endian
    // 32-bit words. Type 1 is the integer 7; type 3 is a string, preceded by its length 4, which
    // counts the zero byte.
    Bytes content = {0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0,                     // $0
                     0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0};  // $1
    EXPECT_EQ(fileBytes(path("save/Slot1.dat")), encodeSave(content));
    EXPECT_EQ(std::distance(fs::directory_iterator(path("save")), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(FileBuiltins, DataFilesAreWrittenAndReadPlainly) {
    auto lines = run(R"(
        push $0
        push "hello"
        assign
        push $9
        call fopen "d.txt" 1
        assign
        call fwrite $9 $0 3
        call fwrite $9 $0 8          ; zero bytes past the string
        call fwrite $9 $0 -1         ; nothing
        call fclose $9
        push $9
        call fopen "d.txt" 0
        assign
        call fread $9 $1 3
        call fread $9 $2 100         ; up to the zero byte, the rest consumed
        call fread $9 $3 5           ; at the end
        call fclose $9
        call title "{$1} {$2} [{$3}]"
    )");
    EXPECT_EQ(lines, std::vector<std::string>{"title\thel hello []"});
    // 3 + 8 + 0 = 11 bytes. The length is given because the view would otherwise end at the first
    // zero.
    EXPECT_EQ(fileBytes(path("data/d.txt")), bytesOf(std::string_view("helhello\0\0\0", 11)));
}

TEST_F(FileBuiltins, WritingIntoAFileOpenedForReadingChangesOnlyTheBuffer) {
    game_.writeFile("data/t.txt", "xyz");
    auto lines = run(R"(
        push $0
        push "AB"
        assign
        push $9
        call fopen "t.txt" 0
        assign
        call fwrite $9 $0 2
        call fread $9 $1 10
        call fclose $9
        call title "{$1}"
    )");
    // The write replaces xy in memory and moves the position to 2, so the read goes on at z.
    // Closing a file opened for reading writes nothing back.
    EXPECT_EQ(lines, std::vector<std::string>{"title\tz"});
    EXPECT_EQ(fileBytes(path("data/t.txt")), bytesOf("xyz"));
}

TEST_F(FileBuiltins, OpeningGivesMinusOneForMissingAndGarbledFiles) {
    Bytes garbled = encodeSave(Bytes{1, 2, 3});
    garbled[5] ^= 1 ^ 4;  // names position 3 of a 3-byte content
    game_.writeFile("save/garbled.dat", garbled);
    Bytes truncated = encodeSave(Bytes{1, 2, 3});
    truncated.resize(100);
    game_.writeFile("save/short.dat", truncated);
    testing::TempGame outside;  // beside the game folder
    outside.writeFile("x.txt", "secret");
    // Names are looked up below data\, so two steps up reach the parent that both temporary
    // folders share.
    std::string escape = "..\\\\..\\\\" + outside.root().filename().string() + "\\\\x.txt";
    auto lines = run(R"(
        call fopen "none.dat" 0
        call fopen "none.dat" 2
        call fopen "garbled.dat" 2
        call fopen "short.dat" 2
        call fopen ")" +
                     escape + R"(" 0   ; nothing outside the folder
        call title "{pop} {pop} {pop} {pop} {pop}"
    )");
    // Missing files give -1 silently; a save file that exists but cannot be decoded shows this box
    // first.
    const std::string garbledBox = "box\twarning\tゲームデータの読み込み\tデータが化けています";
    EXPECT_EQ(lines, (std::vector<std::string>{garbledBox, garbledBox, "title\t-1 -1 -1 -1 -1"}));
}

TEST_F(FileBuiltins, BadModesAndNamesAreErrors) {
    auto lines = run("call fopen \"a.dat\" 5\ncall title \"after\"");
    // A single line means that the title was not reached, so the error ended the script.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("box\twarning\tfopen in ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("\tモード指定が変です")) << lines[0];

    lines = run("call fopen 12 0\ncall title \"after\"");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("\tファイル名が文字列ではありません")) << lines[0];
}

TEST_F(FileBuiltins, HandlesNameOnlyOpenFiles) {
    auto lines = run(R"(
        call fopen "a.dat" 1
        call fopen "b.dat" 3
        call title "{pop} {pop}"
        call fclose -1               ; nothing
        call fclose 2
        call title "closed"
        call fclose 2
    )");
    ASSERT_EQ(lines.size(), 3u);
    // Handles count from 1 and {pop} takes the newest first. Closing -1 is allowed, so a script
    // may close the result of a failed fopen unchecked; closing 2 twice is an error.
    EXPECT_EQ(lines[0], "title\t2 1");
    EXPECT_EQ(lines[1], "title\tclosed");
    EXPECT_TRUE(lines[2].starts_with("box\twarning\tfclose in ")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with("\t開いていないファイルを指定しました")) << lines[2];

    // Unlike fclose, fload refuses -1. Handle 0 belongs to no file; for datetime it stands for the
    // clock.
    for (const char* call : {"call fread 0 $1 1", "call fwrite 7 $1 1", "call fload -1 $1",
                             "call fsave 3 $1", "call datetime 5 0"}) {
        lines = run(std::string("push $1\npush \"x\"\nassign\n") + call + "\ncall title \"after\"");
        ASSERT_EQ(lines.size(), 1u) << call;
        EXPECT_TRUE(lines[0].ends_with("\t開いていないファイルを指定しました")) << call;
    }
}

TEST_F(FileBuiltins, ReadingFromAFileOpenedForWritingIsAnError) {
    auto lines = run(R"(
        push $9
        call fopen "a.dat" 3
        assign
        call fread $9 $1 1
    )");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("box\twarning\tfread in ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("\t書き込みファイルから読みこもうとしました")) << lines[0];
}

TEST_F(FileBuiltins, InstallFolderComesFirstThenTheDisc) {
    testing::TempGame install, disc;
    install.writeFile("data/both.txt", "install");
    disc.writeFile("data/both.txt", "disc");
    disc.writeFile("data/disc.txt", "only on disc");
    game_.writeFile("data/disc.txt", "program folder");  // not where data\ is
    fs::create_directories(install.root() / "save");
    configure_ = [&](Engine& engine) {
        engine.files.install = platform::GameFolder(install.root());
        engine.files.disc = platform::GameFolder(disc.root());
    };
    auto lines = run(R"(
        push $9
        call fopen "both.txt" 0
        assign
        call fread $9 $1 100
        push $9
        call fopen "disc.txt" 0
        assign
        call fread $9 $2 100
        push $9
        call fopen "new.dat" 3
        assign
        call fclose $9
        call title "{$1}/{$2}"
    )");
    EXPECT_EQ(lines, std::vector<std::string>{"title\tinstall/only on disc"});
    EXPECT_TRUE(fs::exists(install.root() / "save/new.dat"));
    EXPECT_FALSE(fs::exists(path("save/new.dat")));
}

TEST_F(FileBuiltins, FailedSavesKeepTheOldFileAndAreShownOnce) {
    game_.writeFile("save/locked.dat", "old");
    fs::permissions(path("save/locked.dat"), fs::perms::owner_read | fs::perms::group_read);
    auto lines = run(R"(
        push $9
        call fopen "locked.dat" 3
        assign
        call fsave $9 $0
        call fclose $9
        push $9
        call fopen "sub\none.dat" 3     ; no such folder
        assign
        call fclose $9
        call title "done"
    )");
    // The second failure shows no box, so the two lines are the first box and the title; the
    // script goes on after both.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("box\twarning\tセーブデータの保存\tファイル『")) << lines[0];
    EXPECT_TRUE(lines[0].find("/save/locked.dat』のセーブに失敗しました\\n\\t１）") !=
                std::string::npos)
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with("\\nといった原因が考えられます")) << lines[0];
    EXPECT_EQ(lines[1], "title\tdone");
    EXPECT_EQ(fileBytes(path("save/locked.dat")), bytesOf("old"));
}

TEST_F(FileBuiltins, SavesTooLargeForTheFormatAreRefused) {
    game_.writeFile("save/big.dat", "old");
    // fwrite pads with zero bytes past the one-character string, so the script can ask for 2^24 =
    // 16777216 bytes without building a string of that size.
    auto lines = run(R"(
        push $0
        push "x"
        assign
        push $9
        call fopen "big.dat" 3
        assign
        call fwrite $9 $0 16777216
        call fclose $9
    )");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("box\twarning\tセーブデータの保存\t")) << lines[0];
    EXPECT_EQ(fileBytes(path("save/big.dat")), bytesOf("old"));
}

TEST_F(FileBuiltins, FailedDataWritesAreShownEveryTime) {
    // This removes a folder only while it is empty, as it is here. Without it both closes fail,
    // and each shows its own box, of kind plain rather than warning.
    fs::remove(path("data"));
    auto lines = run(R"(
        push $9
        call fopen "a.txt" 1
        assign
        call fclose $9
        push $9
        call fopen "a.txt" 1
        assign
        call fclose $9
    )");
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.starts_with("box\tplain\terror on writefile\tファイル『")) << line;
        EXPECT_TRUE(line.ends_with("/data/a.txt』のセーブに失敗しました")) << line;
    }
}

TEST_F(FileBuiltins, BrokenRecordsAreAWarningAndLeaveTheVariableUnassigned) {
    // Little-endian: 0x40 + 0x9C * 256 = 40000.
    Bytes record = {0x40, 0x9C, 0, 0};  // shape 40000
    game_.writeFile("data/bad.rec", record);
    auto lines = run(R"(
        push $1
        push 5
        assign
        push $9
        call fopen "bad.rec" 0
        assign
        call fload $9 $1
        call title "going on"
        call title "{$1}"
        push $2
        push $1
        assign
    )");
    // The old 5 is gone after the failed fload: a title inserts nothing for $1, while assigning
    // from it is an error that ends the script.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("box\twarning\tfload in ")) << lines[0];
    EXPECT_EQ(lines[1], "title\tgoing on");
    EXPECT_EQ(lines[2], "title\t") << "an unassigned element inserts nothing";
    EXPECT_TRUE(lines[3].ends_with("\t未初期化変数を使用しました")) << lines[3];
}

TEST_F(FileBuiltins, DatetimeGivesLocalTimeFields) {
    // The headless clock starts at 2000-01-01 00:00:00, a Saturday; start-up
    // itself spends a little of that time.
    auto lines = run(R"(
        call datetime 0 0
        call datetime 0 1
        call datetime 0 2
        call datetime 0 3
        call datetime 0 4
        call datetime 0 9
        call datetime 0 -1
        call title "{pop} {pop} {pop} {pop} {pop} {pop} {pop}"
        call datetime 0 5
        call datetime 0 6
        call datetime 0 7
        call title "{pop} {pop} {pop}"
    )");
    ASSERT_EQ(lines.size(), 2u);
    // Newest first: -1 for the unknown fields -1 and 9, then hour 0, weekday 6, day 1, month 1 and
    // year 2000.
    EXPECT_EQ(lines[0], "title\t-1 -1 0 6 1 1 2000");
    int ms = -1, second = -1, minute = -1;
    ASSERT_EQ(std::sscanf(lines[1].c_str(), "title\t%d %d %d", &ms, &second, &minute), 3);
    EXPECT_TRUE(ms >= 0 && ms < 1000 && second >= 0 && second < 60 && minute == 0) << lines[1];
}

TEST_F(FileBuiltins, DatetimeOfAFileIsItsLastWriteTime) {
    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; oldTz then only tells whether
    // TZ was set.
    std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ, so that the local time fields equal UTC.
    tzset();
    game_.writeFile("data/t.txt", "x");
    // 2021-03-14 15:09:26.123 UTC, a Sunday.
    struct timespec times[2] = {{1615734566, 123000000}, {1615734566, 123000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("data/t.txt").c_str(), times, 0), 0);
    auto lines = run(R"(
        push $9
        call fopen "t.txt" 0
        assign
        push $8
        call fopen "new.txt" 1       ; not on the disk yet
        assign
        call datetime $8 0
        call datetime $9 0
        call datetime $9 1
        call datetime $9 2
        call datetime $9 3
        call datetime $9 4
        call datetime $9 5
        call datetime $9 6
        call datetime $9 7
        call title "{pop} {pop} {pop} {pop} {pop} {pop} {pop} {pop} {pop}"
    )");
    // The -1 belongs to new.txt, which opening alone does not create on disk; weekday 0 is Sunday.
    // EXPECT lets the test go on to restore TZ even if the lines differ.
    EXPECT_EQ(lines, std::vector<std::string>{"title\t123 26 9 15 0 14 3 2021 -1"});
    if (oldTz) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace korvex
