/*
 * Checks that writeFileSafely either replaces a file's whole content or leaves the folder as it
 * was. The tests write into a temporary folder, read the result back with readWholeFile and count
 * the folder's entries, since a leftover temporary file would show up there.
 */
#include "platform/safe_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "platform/game_folder.h"
#include "support/test_game.h"

namespace korvex::platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SafeWrite, CreatesAndReplacesFilesKeepingTheirPermissions) {
    testing::TempGame folder;
    fs::path path = folder.root() / "a.dat";
    ASSERT_TRUE(writeFileSafely(path, Bytes{1, 2, 3}));
    EXPECT_EQ(readWholeFile(path), (Bytes{1, 2, 3}));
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
    // Renaming over a file needs write permission for its folder only, so the file's own mode has
    // to be respected separately.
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
    // By default SIGXFSZ ends the process; ignored, it lets the write beyond the limit fail with
    // an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the saved one can be restored without privileges. 5000
    // bytes then stop at 1000.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = writeFileSafely(folder.root() / "save.dat", Bytes(5000, 7));
    // Restored before the checks, so that a failure report is not itself cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(folder.root() / "save.dat"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(entriesIn(folder.root()), 1u);
}

}  // namespace
}  // namespace korvex::platform
