/*
 * Checks the two halves of finding a disc: picking optical mount points out of a mount table's
 * text, and trying roots in order until one holds the probe file in its game folder.
 */
#include "shell/disc_search.h"

#include <gtest/gtest.h>

#include "platform/optical_discs.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using testing::TempGame;

TEST(OpticalDiscs, OnlyIso9660AndUdfInMountOrder) {
    // The table writes a space inside a path as \040, which has to come back decoded.
    std::string table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "/dev/sr1 /media/player/GAME\\040DISC udf ro,nosuid 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sr0 /mnt/cd iso9660 ro 0 0\n"
        "broken line\n";
    EXPECT_EQ(platform::opticalMountPoints(table),
              (std::vector<std::filesystem::path>{"/media/player/GAME DISC", "/mnt/cd"}));
}

TEST(DiscSearch, TheFirstDriveWithTheProbeInItsGameFolder) {
    TempGame drives;
    drives.writeFile("empty/readme.txt", "");
    drives.writeFile("other/Halvoran/readme.txt", "");  // the folder, without the probe
    drives.writeFile("disc/HALVORAN/SAVE/B.TXT", "");   // names in another case
    drives.writeFile("second/Halvoran/save/b.txt", "");
    std::vector<std::filesystem::path> roots{drives.root() / "missing", drives.root() / "empty",
                                             drives.root() / "other", drives.root() / "disc",
                                             drives.root() / "second"};
    // The first three roots are passed over; disc matches despite its case and comes before the
    // exact spelling in second.
    std::optional<FoundDisc> disc = findDisc(roots, "save\\b.txt");
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->root, drives.root() / "disc");
    EXPECT_EQ(disc->gameFolder, drives.root() / "disc" / "HALVORAN");

    EXPECT_FALSE(findDisc(roots, "save\\none.txt"));
    // Taken from other/Halvoran, this path leads to the existing file in disc, so a miss shows
    // that climbing out is refused.
    EXPECT_FALSE(findDisc(roots, "..\\..\\disc\\HALVORAN\\save\\b.txt"));  // never outside it
    EXPECT_FALSE(findDisc({}, "save\\b.txt"));
}

}  // namespace
}  // namespace korvex
