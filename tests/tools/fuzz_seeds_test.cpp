#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_game.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

std::size_t filesIn(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    auto it = fs::directory_iterator(folder);
    return static_cast<std::size_t>(std::distance(it, fs::directory_iterator()));
}

// Every fuzz target starts from seeds: the generator makes valid ones (it
// checks each picture and save it writes), and the checked-in corpus has a
// folder of seeds for every target.
TEST(FuzzSeeds, EveryTargetHasSeedsAndTheGeneratorMakesThem) {
    testing::TempGame out;
    std::string command = std::string(KORVEX_BINARY_DIR "/korvex-fuzz-seeds ") + KORVEX_SOURCE_DIR +
                          " " + out.root().string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path source = KORVEX_SOURCE_DIR;
    int targets = 0;
    for (const auto& entry : fs::directory_iterator(source / "fuzz")) {
        std::string name = entry.path().stem().string();
        if (!name.starts_with("fuzz_") || entry.path().extension() != ".cpp") continue;
        ++targets;
        std::string target = name.substr(5);
        EXPECT_GT(filesIn(source / "fuzz/corpus" / target), 0u) << "no seeds for " << name;
        if (filesIn(out.root() / target) > 0) {
            EXPECT_EQ(filesIn(out.root() / target), filesIn(source / "fuzz/corpus" / target))
                << name << ": cmake --build build --target fuzz_corpus writes the corpus again";
        }
    }
    EXPECT_GT(targets, 0);
}

}  // namespace
}  // namespace korvex
