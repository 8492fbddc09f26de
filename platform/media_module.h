#pragma once
// The decoding, encoding and synthesis over FFmpeg and FluidSynth live in a
// module of their own, loaded at their first use: linking those libraries
// (well over a hundred shared objects with theirs) into the program cost
// every start some 20 ms before main, and a game shows its first picture
// before it plays a sound. The functions of audio_decoding.h,
// movie_decoder.h, synthesizer.h and media_encoding.h call into it.
//
// The module is lib/korvex/libkorvex_media.so beside the executable (a build
// folder) or one folder above it (an installation: bin/korvex and
// lib/korvex/). It exports one function, kMediaModuleEntry, that answers
// this table; it is never unloaded.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_decoding.h"
#include "platform/movie_decoder.h"
#include "platform/presenter.h"
#include "platform/synthesizer.h"

namespace korvex::platform {

struct MediaModule {
    std::optional<DecodedSound> (*decodeCompressedWave)(const WaveFormat&,
                                                        std::span<const std::uint8_t>, std::size_t,
                                                        std::string&);
    DecodedSound (*resampleToOutputRate)(std::span<const std::int16_t>, int, int);
    std::unique_ptr<AudioStream> (*openAudioStream)(const std::filesystem::path&, std::string&);
    std::unique_ptr<MovieDecoder> (*openMovie)(const std::filesystem::path&, std::string&);
    std::unique_ptr<Synthesizer> (*makeSynthesizer)(const std::filesystem::path&);
    std::filesystem::path (*chooseSoundFont)();
    bool (*writeSoundFile)(const std::filesystem::path&, const std::string&,
                           std::span<const std::int16_t>, int, int, std::string&);
    bool (*writeMovieFile)(const std::filesystem::path&, const std::string&,
                           const std::vector<RgbImage>&, int, std::span<const std::int16_t>,
                           std::string&);
};

// The exported name of `extern "C" const MediaModule* entry()` in the module.
inline constexpr const char* kMediaModuleEntry = "korvexMediaModule";

// Where the module is looked for: the first of the two places that holds
// it, else the first place.
std::filesystem::path installedMediaModule();

// The module's table, loaded at the first call (any thread); null, with the
// reason in `error`, when it cannot be loaded (said once on standard error).
const MediaModule* mediaModule(std::string& error);

}  // namespace korvex::platform
