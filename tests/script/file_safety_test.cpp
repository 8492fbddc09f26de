// Data and save files under hostile names, through links, in a read-only
// folder and on a full disk: nothing outside the game folder is read or
// written, an old file is never lost, and every failure shows its box.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/game_folder.h"
#include "platform/text_encoding.h"
#include "script/game_files.h"
#include "script/save_encoding.h"
#include "support/private_mounts.h"
#include "support/test_game.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

const std::string kSaveBox = "box\twarning\tセーブデータの保存\tファイル『";
const std::string kDataBox = "box\tplain\terror on writefile\tファイル『";

// Every file below `root` with its content; links as "-> target".
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string name = fs::relative(it->path(), root).string();
        if (it->is_symlink()) {
            files[name] = "-> " + fs::read_symlink(it->path()).string();
            it.disable_recursion_pending();
        } else if (it->is_regular_file()) {
            Bytes bytes = platform::readWholeFile(it->path()).value_or(Bytes{});
            files[name] = std::string(bytes.begin(), bytes.end());
        }
    }
    return files;
}

std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A string literal of the assembler for `text` (UTF-8).
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Tries a name in all four modes: reads, then a data write and a save write
// of $0 (5), each closed at once.
std::string tryAllModes(std::string_view name) {
    std::string n = literal(name);
    return "push $0\npush 5\nassign\n"
           "call fopen " +
           n + " 0\ncall fopen " + n +
           " 2\ncall title \"{pop} {pop}\"\n"
           "push $9\ncall fopen " +
           n +
           " 1\nassign\ncall fsave $9 $0\ncall fclose $9\n"
           "push $9\ncall fopen " +
           n +
           " 3\nassign\ncall fsave $9 $0\ncall fclose $9\n"
           "call title \"done\"\n";
}

// A game folder "game" inside a parent that holds what lies outside it.
class FileSafety : public ::testing::Test {
protected:
    FileSafety() {
        fs::create_directories(game() / "data");
        fs::create_directories(game() / "save");
        parent_.writeFile("outside.sav", encodeSave(Bytes{'o', 'u', 't'}));
        parent_.writeFile("outside/victim.sav", encodeSave(Bytes{'v'}));
    }

    fs::path game() const { return parent_.root() / "game"; }
    fs::path at(std::string_view relative) const { return game() / relative; }

    Lines run(std::string_view source) {
        parent_.writeFile("game/obj/autoexec.o",
                          testing::assembleOrFail(std::string(source) + "\ncall end\n"));
        testing::TestRuntime test(game());
        test.run();
        return test.lines();
    }

    std::map<std::string, std::string> outside() const {
        auto files = snapshot(parent_.root());
        std::erase_if(files, [](const auto& f) { return f.first.starts_with("game"); });
        return files;
    }

    testing::TempGame parent_;
};

TEST_F(FileSafety, HostileNamesReachNothingOutsideTheGameFolder) {
    for (const char* folder : {"data/", "save/"}) {
        fs::create_symlink(parent_.root() / "outside.sav", at(folder + std::string("link.sav")));
        fs::create_directory_symlink(parent_.root() / "outside", at(folder + std::string("away")));
        fs::create_symlink(parent_.root() / "outside/new.sav",
                           at(folder + std::string("dangling.sav")));
    }
    const auto before = outside();
    const std::string root = parent_.root().string();
    for (const std::string& name :
         {std::string("..\\..\\outside.sav"), std::string("..\\..\\outside\\victim.sav"),
          std::string("a\\..\\..\\..\\outside.sav"), "..\\..\\..\\" + root + "\\outside.sav",
          std::string("C:\\outside.sav"), root + "/outside.sav", std::string("link.sav"),
          std::string("away\\victim.sav"), std::string("dangling.sav"), std::string(300, 'x'),
          std::string("表\\ソ.sav")}) {
        Lines lines = run(tryAllModes(name));
        ASSERT_EQ(lines.size(), 4u) << name << "\n" << joined(lines);
        EXPECT_EQ(lines[0], "title\t-1 -1") << name;
        EXPECT_TRUE(lines[1].starts_with(kDataBox)) << name << "\n" << lines[1];
        EXPECT_TRUE(lines[2].starts_with(kSaveBox)) << name << "\n" << lines[2];
        EXPECT_EQ(lines[3], "title\tdone") << name;
    }
    EXPECT_EQ(outside(), before);
    // The path in the box keeps a two-byte character whose second byte is a
    // backslash whole, and shows the folder separators as '/'.
    Lines lines = run(tryAllModes("表\\ソ.sav"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find("/game/save/表/ソ.sav』"), std::string::npos) << lines[2];
}

// Names that are merely unusual work: two-byte characters ending in 0x5C in
// every position, names close to the file name limit, a climb that stays
// inside the game folder.
TEST_F(FileSafety, UnusualNamesThatStayInsideWork) {
    fs::create_directories(at("save/能"));
    for (const std::string& name :
         {std::string("表.sav"), std::string("ソ表能"), std::string("能\\表ソ.sav"),
          std::string(240, 'y'), std::string("..\\save\\up.sav")}) {
        Lines lines =
            run("push $0\npush \"value\"\nassign\n"
                "push $9\ncall fopen " +
                literal(name) +
                " 3\nassign\n"
                "call fsave $9 $0\ncall fclose $9\n"
                "push $9\ncall fopen " +
                literal(name) +
                " 2\nassign\n"
                "call fload $9 $1\ncall fclose $9\ncall title \"{$1}\"\n");
        EXPECT_EQ(lines, Lines{"title\tvalue"}) << name;
    }
    EXPECT_TRUE(fs::exists(at("save/表.sav")));
    EXPECT_TRUE(fs::exists(at("save/能/表ソ.sav")));
}

// A disc image mounted without character conversion shows the game's own
// Shift-JIS bytes as names; scripts and data are found there all the same.
TEST_F(FileSafety, FilesNamedInShiftJisOnDiskAreFound) {
    parent_.writeFile("game/data/" + platform::sjis("表ソ.dat"), "table");
    parent_.writeFile("game/obj/" + platform::sjis("能.o"),
                      testing::assembleOrFail("call title \"spawned\"\ncall end"));
    Lines lines = run(R"(
        push $9
        call fopen "表ソ.dat" 0
        assign
        call fread $9 $1 10
        call title "{$1}"
        push $2
        call spawn "能"
        assign
        call wait 10
    )");
    EXPECT_EQ(lines, (Lines{"title\ttable", "title\tspawned"}));
}

// A hard link cannot be told from a file by its path. Saving replaces the
// name by a rename, so the file behind a link, wherever its other names
// are, keeps its content; the save folder gets a file of its own.
TEST_F(FileSafety, SavingThroughAHardLinkLeavesTheOtherNamesAlone) {
    fs::create_hard_link(parent_.root() / "outside/victim.sav", at("save/slot.sav"));
    fs::create_hard_link(parent_.root() / "outside.sav", at("data/table.dat"));
    const auto before = outside();
    Lines lines = run(R"(
        push $9
        call fopen "slot.sav" 2
        assign
        call fread $9 $1 10
        call fclose $9
        push $0
        push "new"
        assign
        push $9
        call fopen "slot.sav" 3
        assign
        call fwrite $9 $0 3
        call fclose $9
        push $9
        call fopen "table.dat" 1
        assign
        call fwrite $9 $0 3
        call fclose $9
        call title "{$1}"
    )");
    EXPECT_EQ(lines, Lines{"title\tv"});
    EXPECT_EQ(outside(), before);
    EXPECT_EQ(platform::readWholeFile(at("save/slot.sav")), encodeSave(Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(platform::readWholeFile(at("data/table.dat")), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(fs::hard_link_count(at("save/slot.sav")), 1u);
}

// What a game writes into a folder it may not change: the old save loads,
// the first failed save and every failed data write show their boxes, and
// the folder stays as it was.
const char* kReadOnlyScript = R"(
    push $9
    call fopen "old.sav" 2
    assign
    call fload $9 $1
    call fclose $9
    call title "loaded {$1}"
    push $9
    call fopen "old.sav" 3
    assign
    call fsave $9 $1
    call fclose $9
    push $9
    call fopen "new.sav" 3
    assign
    call fclose $9
    push $9
    call fopen "d.txt" 1
    assign
    call fclose $9
    call title "done"
)";

void expectReadOnlyLines(const Lines& lines) {
    ASSERT_EQ(lines.size(), 4u) << joined(lines);
    EXPECT_EQ(lines[0], "title\tloaded 7");
    EXPECT_TRUE(lines[1].starts_with(kSaveBox)) << lines[1];
    EXPECT_NE(lines[1].find("/save/old.sav』"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].starts_with(kDataBox)) << lines[2];
    EXPECT_EQ(lines[3], "title\tdone");
}

TEST_F(FileSafety, AGameFolderOnAReadOnlyMount) {
    parent_.writeFile("game/save/old.sav", encodeSave(Bytes{0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0}));
    parent_.writeFile("game/obj/autoexec.o",
                      testing::assembleOrFail(std::string(kReadOnlyScript) + "\ncall end\n"));
    const auto before = snapshot(parent_.root());
    const std::string folder = game().string();
    std::optional<std::string> result = testing::inPrivateMounts([&] {
        if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
                0) {
            return std::string("mount failed: ") + std::strerror(errno);
        }
        testing::TestRuntime test(folder);
        test.run();
        return joined(test.lines());
    });
    if (!result) {
        // No mount namespace here: folders without write permission instead,
        // which only hold for a user other than root.
        if (geteuid() == 0) GTEST_SKIP() << "neither a mount namespace nor a non-root user";
        fs::permissions(at("save"), fs::perms::owner_write, fs::perm_options::remove);
        fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::remove);
        testing::TestRuntime test(game());
        test.run();
        result = joined(test.lines());
        fs::permissions(at("save"), fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(at("data"), fs::perms::owner_write, fs::perm_options::add);
    }
    Lines lines;
    std::istringstream in(*result);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    expectReadOnlyLines(lines);
    EXPECT_EQ(snapshot(parent_.root()), before);
}

// A disk that fills while a save is written: a small file system of its own
// where one can be mounted, else a file size limit, which cuts the write
// short the same way.
TEST_F(FileSafety, AFullDiskKeepsTheOldSave) {
    const Bytes oldSave = encodeSave(Bytes{'o', 'l', 'd'});
    parent_.writeFile("game/obj/autoexec.o", testing::assembleOrFail(R"(
        push $0
        push "a long new save that no longer fits"
        assign
        push $9
        call fopen "slot.sav" 3
        assign
        call fwrite $9 $0 60000
        call fclose $9
        push $9
        call fopen "slot.sav" 2
        assign
        call fread $9 $1 10
        call fclose $9
        call title "{$1}"
        call end
    )"));
    const fs::path save = at("save");
    // The lines of the run, then the save folder's files except the filler.
    auto runFull = [&] {
        testing::TestRuntime test(game());
        test.run();
        std::string result = joined(test.lines());
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(save))
            files.insert(entry.path().filename().string());
        files.erase("filler");
        for (const std::string& file : files)
            result += "file " + file + "\n";
        result += platform::readWholeFile(save / "slot.sav") == oldSave ? "old kept\n" : "lost\n";
        return result;
    };
    std::optional<std::string> result = testing::inPrivateMounts([&] {
        if (mount("tmpfs", save.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return std::string("mount failed: ") + std::strerror(errno);
        }
        std::FILE* old = std::fopen((save / "slot.sav").c_str(), "wb");
        std::fwrite(oldSave.data(), 1, oldSave.size(), old);
        std::fclose(old);
        std::FILE* filler = std::fopen((save / "filler").c_str(), "wb");
        const std::string block(1024, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        return runFull();
    });
    if (!result) {
        result = testing::inChildProcess([&] {
            parent_.writeFile("game/save/slot.sav", oldSave);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small{40000, 40000};
            setrlimit(RLIMIT_FSIZE, &small);
            return runFull();
        });
    }
    EXPECT_TRUE(result->starts_with(kSaveBox)) << *result;
    EXPECT_TRUE(result->ends_with("\ntitle\told\nfile slot.sav\nold kept\n")) << *result;
}

// The settings file written at the end of a run on a full disk (a small
// file system of its own where one can be mounted, else a file size limit
// below the file's size): the old file stays as it was, nothing else is left
// in the folder, and the settings file's box says so.
TEST_F(FileSafety, AFullDiskKeepsTheOldSettingsFile) {
    const std::string oldSettings = "old settings, kept byte for byte\r\n";
    parent_.writeFile("game/obj/autoexec.o", testing::assembleOrFail("call end\n"));
    const fs::path save = at("save");
    auto runFull = [&] {
        testing::TestRuntime test(game());
        test.runtime().settings().instMode = 3;  // installed here: its settings are kept
        test.runtime().settings().installFolder = game();
        test.run();
        std::string result = joined(test.lines());
        for (const auto& entry : fs::directory_iterator(save)) {
            if (entry.path().filename() != "filler") {
                result += "file " + entry.path().filename().string() + "\n";
            }
        }
        std::optional<Bytes> kept = platform::readWholeFile(save / "Halvoran.cfg");
        result += kept && std::string(kept->begin(), kept->end()) == oldSettings ? "old kept\n"
                                                                                 : "changed\n";
        return result;
    };
    auto writeOld = [&] {
        std::FILE* old = std::fopen((save / "Halvoran.cfg").c_str(), "wb");
        std::fwrite(oldSettings.data(), 1, oldSettings.size(), old);
        std::fclose(old);
    };
    std::optional<std::string> result = testing::inPrivateMounts([&] {
        if (mount("tmpfs", save.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return std::string("mount failed: ") + std::strerror(errno);
        }
        writeOld();
        std::FILE* filler = std::fopen((save / "filler").c_str(), "wb");
        const std::string block(1024, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        return runFull();
    });
    if (!result) {
        result = testing::inChildProcess([&] {
            writeOld();
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small{64, 64};  // the settings file has some hundred bytes
            setrlimit(RLIMIT_FSIZE, &small);
            return runFull();
        });
    }
    EXPECT_TRUE(result->starts_with("box\twarning\t環境設定ファイルの保存\t環境設定ファイルの保存に失敗しました"))
        << *result;
    EXPECT_TRUE(result->ends_with("\nfile Halvoran.cfg\nold kept\n")) << *result;
}

// What killed writers left is cleared from the install folder's save\ and
// data\ folders (in any case), and from nowhere else.
TEST(StaleTemporaries, AreRemovedFromTheSaveAndDataFolders) {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    const std::string stale = ".a.sav.tmp-" + std::to_string(child) + "-0";
    testing::TempGame install;
    for (const char* folder : {"SAVE/", "data/", "obj/", "save2/", "data/sub/"})
        install.writeFile(folder + stale, "x");
    install.writeFile("SAVE/a.sav", "x");
    EXPECT_EQ(removeStaleTemporaries(GameFiles(install.root())), 2);
    EXPECT_FALSE(fs::exists(install.root() / "SAVE" / stale));
    EXPECT_FALSE(fs::exists(install.root() / "data" / stale));
    for (const char* kept : {"SAVE/a.sav", "obj/", "save2/", "data/sub/"}) {
        std::string path = kept;
        if (path.ends_with('/')) path += stale;
        EXPECT_TRUE(fs::exists(install.root() / path)) << path;
    }
}

}  // namespace
}  // namespace korvex
