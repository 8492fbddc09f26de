/*
 * Checks that a file is either replaced whole or left as it was. Contents are read back after
 * writeFileSafely, and folder entries are counted to show that no temporary file stays beside the
 * target. Failures are provoked by permissions, bad paths, a process-wide size limit and overlong
 * names. The last test plants leftovers by hand and compares what removeStaleTemporaries leaves.
 */
#include "platform/safe_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "platform/game_folder.h"
#include "support/test_game.h"

namespace korvex::platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Hidden names count too, so a leftover temporary starting with a dot raises the number; a
// subfolder counts as one.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SafeWrite, CreatesAndReplacesFilesKeepingTheirPermissions) {
    testing::TempGame folder;
    fs::path path = folder.root() / "a.dat";
    ASSERT_TRUE(writeFileSafely(path, Bytes{1, 2, 3}));
    EXPECT_EQ(readWholeFile(path), (Bytes{1, 2, 3}));
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a lost mode
    // would show.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileSafely(path, Bytes{}));
    EXPECT_EQ(readWholeFile(path), Bytes{});
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entriesIn(folder.root()), 1u);
}

TEST(SafeWrite, RefusesReadOnlyFilesFoldersAndMissingFolders) {
    testing::TempGame folder;
    folder.writeFile("locked.dat", "old");
    // The folder stays writable, so a rename over this file would succeed; the refusal has to come
    // from the file's own mode.
    fs::permissions(folder.root() / "locked.dat", fs::perms::owner_read);
    fs::create_directories(folder.root() / "dir");
    EXPECT_FALSE(writeFileSafely(folder.root() / "locked.dat", Bytes{1}));
    EXPECT_FALSE(writeFileSafely(folder.root() / "dir", Bytes{1}));
    EXPECT_FALSE(writeFileSafely(folder.root() / "none" / "a.dat", Bytes{1}));
    EXPECT_EQ(readWholeFile(folder.root() / "locked.dat"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(entriesIn(folder.root()), 2u);
}

// A write cut short (here by the file size limit, as a full disk would) leaves
// the old file and no temporary one.
TEST(SafeWrite, AFailedWriteLeavesTheOldFile) {
    testing::TempGame folder;
    folder.writeFile("save.dat", "old");
    // By default this signal ends the process; ignored, it lets the write fail with an error
    // instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit drops, so it can be raised again without privileges. Of the 5000 bytes,
    // the first 1000 fit.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = writeFileSafely(folder.root() / "save.dat", Bytes(5000, 7));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(folder.root() / "save.dat"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(entriesIn(folder.root()), 1u);
}

// The temporary name is shortened where ".NAME.tmp-PID-N" would not fit in
// a file name; the longest names that do fit cannot be written at all.
TEST(SafeWrite, NamesUpToTheFileNameLimitCanBeWritten) {
    testing::TempGame folder;
    // With a one-digit N the full temporary name adds 8 bytes plus the process id's digits: 240
    // with a seven-digit id makes 255 and just fits, while 255 needs shortening.
    for (std::size_t length : {200u, 240u, 255u}) {
        fs::path path = folder.root() / std::string(length, 'n');
        EXPECT_TRUE(writeFileSafely(path, Bytes{1})) << length;
        EXPECT_TRUE(writeFileSafely(path, Bytes{2})) << length;
        EXPECT_EQ(readWholeFile(path), Bytes{2}) << length;
    }
    EXPECT_FALSE(writeFileSafely(folder.root() / std::string(256, 'n'), Bytes{1}));
    EXPECT_EQ(entriesIn(folder.root()), 3u);
}

pid_t endedProcess() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    // Reaping the child matters: until then its id still belongs to a zombie and would look alive.
    waitpid(child, nullptr, 0);
    return child;
}

TEST(SafeWrite, StaleTemporariesOfEndedProcessesAreRemoved) {
    testing::TempGame folder;
    const std::string ended = std::to_string(endedProcess());
    const std::string self = std::to_string(getpid());
    const std::string running = std::to_string(getppid());
    const std::set<std::string> stale = {
        ".a.sav.tmp-" + ended + "-0", ".a.sav.tmp-" + ended + "-12",
        ".b.tmp-7.tmp-" + self + "-3",  // an earlier process with our id
    };
    // Near misses, such as no leading dot, no counter, no process id, or text after the counter.
    const std::set<std::string> kept = {
        "a.sav",
        ".a.sav.tmp-" + running + "-0",  // may be writing right now
        "a.sav.tmp-" + ended + "-0",
        ".a.sav.tmp-" + ended,
        ".a.sav.tmp-" + ended + "-",
        ".a.sav.tmp--0",
        ".a.sav.tmp-x" + ended + "-0",
        ".a.sav.tmp-" + ended + "-0.bak",
        ".tmp-" + ended + "-0",
    };
    for (const auto& name : stale)
        folder.writeFile(name, "x");
    for (const auto& name : kept)
        folder.writeFile(name, "x");
    // The folder and the link match the pattern but stay, though the link leads to a regular file.
    fs::create_directory(folder.root() / (".d.tmp-" + ended + "-0"));
    fs::create_symlink("a.sav", folder.root() / (".l.tmp-" + ended + "-0"));
    folder.writeFile("sub/.a.sav.tmp-" + ended + "-0", "x");  // not below the folder

    EXPECT_EQ(removeStaleTemporaries(folder.root()), 3);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.root()))
        left.insert(entry.path().filename().string());
    std::set<std::string> expected = kept;
    expected.insert({".d.tmp-" + ended + "-0", ".l.tmp-" + ended + "-0", "sub"});
    EXPECT_EQ(left, expected);
    EXPECT_EQ(removeStaleTemporaries(folder.root() / "missing"), 0);
}

}  // namespace
}  // namespace korvex::platform
