#pragma once
// The seed corpus of every fuzz target, made with the project's own tools:
// pictures by the korvex-pic encoders, scripts by the assembler, save files
// by a game run in the headless runtime, structured inputs for the drawing,
// sprite, screen-update and effects targets by hand, sounds from our own
// notes. Each function checks that what it makes is a valid input (a
// picture that loads, a save that decodes) and throws std::runtime_error
// otherwise.
#include <filesystem>
#include <map>
#include <string>

#include "tools/fuzz_seeds/seed_input.h"

namespace korvex::fuzz_seeds {

// File name -> content, for one target.
using Seeds = std::map<std::string, Bytes>;
// Target name (fuzz_NAME without "fuzz_") -> its seeds.
using Corpus = std::map<std::string, Seeds>;

void addPictureSeeds(Corpus& corpus);                                         // bmp, 8p, fc, fd
void addScriptSeeds(Corpus& corpus, const std::filesystem::path& sourceDir);  // object_file
void addSaveSeeds(Corpus& corpus);                                            // save_decode, fload
void addStructuredSeeds(Corpus& corpus);  // drawing, sprites, screen_update
void addTextSeeds(Corpus& corpus);        // text
void addSoundSeeds(Corpus& corpus);       // wave_file, midi_file
void addEffectSeeds(Corpus& corpus);      // effects

}  // namespace korvex::fuzz_seeds
