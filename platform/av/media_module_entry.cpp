// The media module's one exported function: the table of its functions.
#include "platform/audio_decoding.h"
#include "platform/media_encoding.h"
#include "platform/media_module.h"
#include "platform/movie_decoder.h"
#include "platform/synthesizer.h"

// Hands out the address of one static table, so each call returns the same pointer and the caller
// must not free it. The entries are positional: their order must match MediaModule's.
extern "C" __attribute__((visibility("default"))) const korvex::platform::MediaModule*
korvexMediaModule() {
    using namespace korvex::platform;
    static const MediaModule table{
        &decodeCompressedWave, &resampleToOutputRate, &openAudioStream, &openMovie,
        &makeSynthesizer,      &chooseSoundFont,      &writeSoundFile,  &writeMovieFile,
    };
    return &table;
}
