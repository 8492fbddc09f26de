/*
 * Checks the settings file as text: what is written for given settings, what is read back, and
 * what happens to damaged or incomplete files. The tests build files from a table of sixteen
 * default lines, change single lines or bytes, and pass the result to the parser together with
 * settings whose earlier values show whether a line was applied. settingsState tells how the
 * reading went: 1 when the lines were read, 2 when the first line is the running marker, 0 when
 * the version differs or the file ends early. The last test works on a real file on disk and the
 * marker written into its place.
 */
#include "shell/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/game_folder.h"
#include "platform/text_encoding.h"
#include "support/settings_fixture.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using platform::sjis;
using testing::OwnedSettings;

// The file the defaults make, line by line as it is on disk.
const char* const kDefaultLines[] = {
    "# 残念ですが、正常終了しました\r\n",
    "001...環境ファイルバージョン\r\n",
    "1...DirectX 使用フラグ\r\n",
    "1...DirectX メモリモード（ビデオ／メインメモリ）\r\n",
    "1...ジョイスティック\r\n",
    "1...MIDIスイッチ\r\n",
    "1...PCM音源スイッチ\r\n",
    "1...DirectSoundスイッチ\r\n",
    "0...ウィンドウモード\r\n",
    "24...色ビット数モード\r\n",
    "2...半透明モード\r\n",
    "1...ズーム\r\n",
    "00...レート制限\r\n",
    "0...レート表示\r\n",
    "1...ＶＳＹＮＣに同期\r\n",
    "2...フリップを使用\r\n",
};

std::string defaultFile(std::string_view font) {
    std::string file;
    for (const char* line : kDefaultLines)
        file += sjis(line);
    return file + std::string(font);
}

// The default file with line `n` (1-based) replaced.
std::string withLine(int n, std::string_view line) {
    // The replacement is used as it is, so it must be converted by the caller and bring its own
    // line end. There is no font line.
    std::string file;
    for (int i = 0; i < 16; ++i)
        file += i + 1 == n ? std::string(line) : sjis(kDefaultLines[i]);
    return file;
}

TEST(SettingsFile, WritesSeventeenShiftJisLinesWithCrLf) {
    // Apart from the two fields set here the values are the fixture's, so the comparison also
    // fixes which defaults the table stands for.
    OwnedSettings s;
    s.display.screenMode = 0;
    s.graphics.textFont = sjis("ＭＳ 明朝");
    EXPECT_EQ(formatSettingsFile(s.view), defaultFile(sjis("ＭＳ 明朝")));

    // Signed numbers in their widths: -1 takes two places, 5 fps keeps its zero.
    s.display.ddMode = -1;
    s.display.frameRateLimit = 5;
    s.display.ddColorDepth = 8;
    // Joystick and DirectSound are written one higher than they are stored, so -1 becomes 0 in the
    // file.
    s.shell.joystick = -1;
    s.sound.dsMode = -1;
    s.display.showFrameRate = true;
    std::string file = formatSettingsFile(s.view);
    for (const char* line :
         {"-1...DirectX 使用フラグ\r\n", "05...レート制限\r\n", "08...色ビット数モード\r\n",
          "0...ジョイスティック\r\n", "0...DirectSoundスイッチ\r\n", "1...レート表示\r\n"}) {
        EXPECT_NE(file.find(sjis(line)), std::string::npos) << line;
    }
}

TEST(SettingsFile, TheRunningLineIs47BytesEndingInABareLineFeed) {
    std::string_view line = runningLine();
    // Two ASCII characters, 22 characters of two bytes and the line feed: 2 + 44 + 1 = 47.
    EXPECT_EQ(line.size(), 47u);
    EXPECT_EQ(line, sjis("! 実行中です（実行中で無いなら、異常終了です）\n"));
    // The clean-exit line has 32 bytes, so writing the marker over it also takes the first 15
    // bytes of the version line.
    EXPECT_GT(line.size(), sjis(kDefaultLines[0]).size());  // it covers the clean-exit line
}

TEST(SettingsFile, ReadsBackWhatItWrote) {
    OwnedSettings written;
    written.shell.instMode = -1;  // every line is read
    // Clears the fixture's display values first; what matters for the file is then set one by one.
    written.display = {};
    written.display.screenMode = 1;
    written.display.ddMode = 0;
    written.display.ddMemory = 2;
    written.display.ddColorDepth = 16;
    written.display.zoom = 2;
    written.display.frameRateLimit = 30;
    written.display.showFrameRate = true;
    written.display.vsyncWait = 0;
    written.display.flipMode = 0;
    written.sound = {0, 0, -1};
    written.graphics.translucencyMode = 1;
    written.graphics.textFont = sjis("ＭＳ ゴシック");
    OwnedSettings read;
    // Needed on the reading side as well: with any other mode the DirectX lines would be passed
    // over and those fields would keep their defaults.
    read.shell.instMode = -1;
    parseSettingsFile(formatSettingsFile(written.view), read.view);
    EXPECT_EQ(read.shell.settingsState, 1);
    // The line is written from screenMode but read into startScreenMode: the file says how to
    // start, not what the screen is now.
    EXPECT_EQ(read.display.startScreenMode, 1);
    EXPECT_EQ(read.display.ddMode, 0);
    EXPECT_EQ(read.display.ddMemory, 2);
    EXPECT_EQ(read.display.ddColorDepth, 16);
    // One line sets two fields, the display's colour depth and the depth used for drawing.
    EXPECT_EQ(read.graphics.screenDepth, 16);
    EXPECT_EQ(read.display.zoom, 2);
    EXPECT_EQ(read.display.frameRateLimit, 30);
    EXPECT_TRUE(read.display.showFrameRate);
    EXPECT_EQ(read.display.vsyncWait, 0);
    EXPECT_EQ(read.display.flipMode, 0);
    EXPECT_EQ(read.sound.midiSwitch, 0);
    EXPECT_EQ(read.sound.pcmSwitch, 0);
    EXPECT_EQ(read.sound.dsMode, -1);
    EXPECT_EQ(read.graphics.translucencyMode, 1);
    EXPECT_EQ(read.graphics.textFont, sjis("ＭＳ ゴシック"));
}

TEST(SettingsFile, LineRulesOfSingleValues) {
    // Reads a default file with one line replaced into new settings, so no check depends on the
    // one before.
    auto read = [](int line, const char* text, int instMode = -1) {
        auto s = std::make_unique<OwnedSettings>();
        s->shell.instMode = instMode;
        s->shell.joystick = 7;  // a value no line gives, to see a line keep it
        parseSettingsFile(withLine(line, sjis(text)), s->view);
        return s;
    };
    // The joystick is stored one higher; 0 and 2 both mean on, to be opened again.
    EXPECT_EQ(read(5, "0...ジョイスティック\r\n")->shell.joystick, -1);
    // The stored value is the digit less one: 1 gives 0 and 4 gives 3. By that rule 2 would give
    // 1, but it is turned into -1.
    EXPECT_EQ(read(5, "1...ジョイスティック\r\n")->shell.joystick, 0);
    EXPECT_EQ(read(5, "2...ジョイスティック\r\n")->shell.joystick, -1);
    EXPECT_EQ(read(5, "4...ジョイスティック\r\n")->shell.joystick, 3);
    // DirectSound: only "prohibited" survives a restart.
    EXPECT_EQ(read(8, "0...DirectSoundスイッチ\r\n")->sound.dsMode, -1);
    // Less one, 2 would be 1 and 9 would be 8, yet both are read as 0.
    EXPECT_EQ(read(8, "2...DirectSoundスイッチ\r\n")->sound.dsMode, 0);
    EXPECT_EQ(read(8, "9...DirectSoundスイッチ\r\n")->sound.dsMode, 0);
    // Any digit but 0 shows the frame rate.
    EXPECT_TRUE(read(14, "7...レート表示\r\n")->display.showFrameRate);
    EXPECT_FALSE(read(14, "0...レート表示\r\n")->display.showFrameRate);
    // Two digits; only the leading ones count.
    EXPECT_EQ(read(13, "6099...レート制限\r\n")->display.frameRateLimit, 60);
    // The text after the number is not needed; a line of two digits and its end is enough.
    EXPECT_EQ(read(10, "32\r\n")->display.ddColorDepth, 32);
    // Digits out of the usual range are taken as they are.
    EXPECT_EQ(read(12, "7...ズーム\r\n")->display.zoom, 7);
}

TEST(SettingsFile, TheRegistryKeyTakesTheDirectXLines) {
    // -1 stands for no registry key. With any other mode, 0 included, the four DirectX lines are
    // skipped and the fields keep their earlier values.
    for (int instMode : {-1, 0, 2, 3}) {
        OwnedSettings s;
        s.shell.instMode = instMode;
        std::string file = withLine(3, sjis("0...DirectX 使用フラグ\r\n"));
        file.replace(file.find(sjis("24...")), 2, "32");
        // "1..." begins many lines, so the search includes some of the label, and only the digit
        // itself is replaced.
        file.replace(file.find(sjis("1...DirectX メモリ")), 1, "2");
        file.replace(file.find(sjis("1...DirectSound")), 1, "0");
        file.replace(file.find(sjis("2...半透明")), 1, "0");
        parseSettingsFile(file, s.view);
        bool fromFile = instMode == -1;
        EXPECT_EQ(s.display.ddMode, fromFile ? 0 : 1) << instMode;
        EXPECT_EQ(s.display.ddMemory, fromFile ? 2 : 1) << instMode;
        EXPECT_EQ(s.display.ddColorDepth, fromFile ? 32 : 24) << instMode;
        EXPECT_EQ(s.sound.dsMode, fromFile ? -1 : 0) << instMode;
        EXPECT_EQ(s.graphics.translucencyMode, 0) << instMode;  // not a DirectX line
        // Skipped lines still count as read, so the file is complete in all four modes.
        EXPECT_EQ(s.shell.settingsState, 1);
    }
}

TEST(SettingsFile, GarbageWhereANumberStandsKeepsTheSetting) {
    struct Case {
        int line;
        const char* text;
        std::int32_t DisplayState::*field;
    };
    // Covers a letter, an empty line, a minus sign, one digit where two are needed, and a second
    // character that is no digit. In the last two the leading digit is not used on its own.
    for (const Case& c :
         {Case{12, "x...ズーム\r\n", &DisplayState::zoom}, Case{12, "\r\n", &DisplayState::zoom},
          Case{9, "-1...ウィンドウモード\r\n", &DisplayState::startScreenMode},
          Case{13, "6...レート制限\r\n", &DisplayState::frameRateLimit},
          Case{10, "2x...色ビット数モード\r\n", &DisplayState::ddColorDepth}}) {
        OwnedSettings s;
        s.shell.instMode = -1;
        // Differs from what the file holds on these lines, so a default put in place of the bad
        // value would be noticed as well.
        s.display.*c.field = 99;
        parseSettingsFile(withLine(c.line, sjis(c.text)), s.view);
        EXPECT_EQ(s.display.*c.field, 99) << c.text;
        EXPECT_EQ(s.shell.settingsState, 1) << c.text;  // the other lines were read
        EXPECT_EQ(s.display.vsyncWait, 1) << c.text;
    }
}

TEST(SettingsFile, ACrashMarkerOrAnotherVersionStopsTheReading) {
    OwnedSettings crashed;
    crashed.shell.instMode = -1;
    std::string file = withLine(12, sjis("2...ズーム\r\n"));
    // Replaces as many bytes as the marker has, so the rest of the file keeps its position,
    // including the zoom of 2 that must not be read.
    file.replace(0, runningLine().size(), runningLine());  // as a crashed run leaves it
    parseSettingsFile(file, crashed.view);
    EXPECT_EQ(crashed.shell.settingsState, 2);
    EXPECT_EQ(crashed.display.zoom, 1);

    for (const char* version : {"002...環境ファイルバージョン\r\n", "01\r\n", "abc\r\n"}) {
        OwnedSettings other;
        parseSettingsFile(withLine(2, sjis(version)) + "font", other.view);
        EXPECT_EQ(other.shell.settingsState, 0) << version;
        EXPECT_EQ(other.graphics.textFont, "") << version;
    }
}

TEST(SettingsFile, TheFontLine) {
    OwnedSettings s;
    s.graphics.textFont = "kept";
    parseSettingsFile(defaultFile(""), s.view);  // no line 17: the font stays
    EXPECT_EQ(s.graphics.textFont, "kept");
    // A missing font line does not make the file incomplete.
    EXPECT_EQ(s.shell.settingsState, 1);

    parseSettingsFile(defaultFile("\r\n"), s.view);  // an empty line 17 too
    EXPECT_EQ(s.graphics.textFont, "kept");

    // A longer line is read to 255 bytes; its line end is no part of the name.
    parseSettingsFile(defaultFile(std::string(300, 'f')), s.view);
    // The cut is made at 255 of the 300 bytes; the rest is dropped.
    EXPECT_EQ(s.graphics.textFont, std::string(255, 'f'));
    parseSettingsFile(defaultFile("Face\r\n"), s.view);
    EXPECT_EQ(s.graphics.textFont, "Face");
}

TEST(SettingsFile, ATruncatedFileKeepsWhatItHadAndIsNotCountedAsRead) {
    OwnedSettings s;
    std::string file;
    for (int i = 0; i < 5; ++i)
        file += sjis(kDefaultLines[i]);
    file += sjis("0...MIDIスイッチ\r\n");
    s.display.zoom = 2;
    parseSettingsFile(file, s.view);  // lines 1-6 only
    // Values are applied as their lines are read and are not taken back when the file then ends
    // too early.
    EXPECT_EQ(s.sound.midiSwitch, 0);
    EXPECT_EQ(s.display.zoom, 2);
    EXPECT_EQ(s.shell.settingsState, 0);

    OwnedSettings empty;
    parseSettingsFile("", empty.view);
    EXPECT_EQ(empty.shell.settingsState, 0);
}

// The running marker replaces the file rather than writing into it: a hard
// link to a file elsewhere keeps that file's content.
TEST(SettingsFile, TheRunningMarkerLeavesOtherLinksOfTheFileAlone) {
    testing::TempGame install, elsewhere;
    elsewhere.writeFile("other.txt", defaultFile("Face"));
    // The link can only be made in a folder that exists, and both names must be on one file
    // system.
    std::filesystem::create_directories(install.root() / "save");
    std::filesystem::create_hard_link(elsewhere.root() / "other.txt",
                                      install.root() / "save/Halvoran.cfg");
    OwnedSettings s;
    s.shell.installFolder = install.root();
    s.shell.instMode = 3;
    s.shell.settingsState = 1;
    writeRunningMarker(s.view);
    auto text = [](const std::filesystem::path& path) {
        // A file that cannot be read becomes an empty string, so the comparison fails instead of
        // the test crashing.
        auto bytes = platform::readWholeFile(path).value_or(std::vector<std::uint8_t>{});
        return std::string(bytes.begin(), bytes.end());
    };
    std::string file = defaultFile("Face");
    // Writing in place would change this name too, as both names lead to the same data.
    EXPECT_EQ(text(elsewhere.root() / "other.txt"), file);
    // The marker takes the place of the first 47 bytes and everything after them is carried over,
    // so the length stays the same.
    EXPECT_EQ(text(install.root() / "save/Halvoran.cfg"),
              std::string(runningLine()) + file.substr(runningLine().size()));
}

}  // namespace
}  // namespace korvex
