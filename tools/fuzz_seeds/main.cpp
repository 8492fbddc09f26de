// korvex-fuzz-seeds: writes the seed corpus of every fuzz target into
// OUTDIR/<target>/, replacing what was there (`cmake --build build --target
// fuzz_corpus` writes fuzz/corpus/).
#include <exception>
#include <fstream>
#include <iostream>

#include "tools/fuzz_seeds/seeds.h"

// Builds the whole corpus in memory before it touches OUTDIR, so a seed that fails to assemble,
// load or decode ends the run with status 1 and leaves the earlier files as they were.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace korvex::fuzz_seeds;
    // The program name counts too: 3 means SOURCEDIR, which only the script seeds use, and OUTDIR.
    if (argc != 3) {
        std::cerr << "usage: korvex-fuzz-seeds SOURCEDIR OUTDIR\n";
        return 2;
    }
    Corpus corpus;
    try {
        addPictureSeeds(corpus);
        addScriptSeeds(corpus, argv[1]);
        addSaveSeeds(corpus);
        addStructuredSeeds(corpus);
        addTextSeeds(corpus);
        addSoundSeeds(corpus);
        addEffectSeeds(corpus);
    } catch (const std::exception& e) {
        std::cerr << "korvex-fuzz-seeds: " << e.what() << "\n";
        return 1;
    }
    for (const auto& [target, seeds] : corpus) {
        fs::path folder = fs::path(argv[2]) / target;
        // Emptied first, so that a seed renamed or dropped in the code does not linger. Folders of
        // targets that are not in the corpus stay untouched.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : seeds) {
            std::ofstream out(folder / name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                std::cerr << "korvex-fuzz-seeds: cannot write " << (folder / name) << "\n";
                return 1;
            }
        }
    }
    return 0;
}
