// Seeds of the sound readers, made from our own notes and numbers: WAVE
// files of PCM at two depths (also in an extensible block) and of the compressed formats FFmpeg encodes
// (IMA and MS ADPCM, mu-law, A-law, MPEG audio), and MIDI files with two
// tracks and a tempo change, running status and system exclusive, an SMPTE
// division, and a RIFF wrapping. Every seed plays.
#include <cstdio>
#include <stdexcept>

#include "media/midi_file.h"
#include "media/playback_sound.h"
#include "platform/game_folder.h"
#include "platform/media_encoding.h"
#include "tools/fuzz_seeds/seeds.h"
#include "tools/media/midi_writer.h"
#include "tools/media/wave_writer.h"

namespace korvex::fuzz_seeds {
namespace {

Bytes playable(Bytes wave) {
    if (!makePlaybackSound(readWaveImage(wave)).sound) {
        throw std::runtime_error("a WAVE seed does not play");
    }
    return wave;
}

// A tone encoded by FFmpeg, read back from a temporary file.
Bytes encodedWave(const char* encoder) {
    std::vector<std::int16_t> tone = tools::sineTone(440, 8000, 1, 800);
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("korvex-seed-" + std::string(encoder) + ".wav");
    std::string error;
    if (!platform::writeSoundFile(file, encoder, tone, 1, 8000, error)) {
        throw std::runtime_error(std::string(encoder) + ": " + error);
    }
    std::optional<Bytes> bytes = platform::readWholeFile(file);
    std::filesystem::remove(file);
    if (!bytes) throw std::runtime_error("cannot read back the seed of " + std::string(encoder));
    return playable(*bytes);
}

Bytes readable(Bytes midi) {
    std::string error;
    if (!readMidiFile(midi, error)) throw std::runtime_error("a MIDI seed does not read: " + error);
    return midi;
}

void addWaveSeeds(Seeds& seeds) {
    seeds["pcm8_mono"] = playable(tools::toneWave(440, 8000, 1, 8, 400));
    seeds["pcm16_stereo"] = playable(tools::toneWave(440, 11025, 2, 16, 200));
    std::vector<std::int16_t> tone = tools::sineTone(440, 11025, 2, 200);
    seeds["extensible_pcm16"] = playable(tools::encodeWaveFile(
        tools::extensibleFormat(tools::pcmFormat(11025, 2, 16)), tools::pcmBytes(tone, 16)));
    seeds["ima_adpcm"] = encodedWave("adpcm_ima_wav");
    seeds["ms_adpcm"] = encodedWave("adpcm_ms");
    seeds["mulaw"] = encodedWave("pcm_mulaw");
    seeds["alaw"] = encodedWave("pcm_alaw");
    seeds["mp3"] = encodedWave("libmp3lame");
}

void addMidiSeeds(Seeds& seeds) {
    tools::MidiTrackEvents tempo = {tools::tempoAt(0, 500000),
                                    tools::tempoAt(480, 250000),
                                    {0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}};
    tools::MidiTrackEvents notes =
        tools::notesTrack(0, 0, {{0, 240, 60, 100}, {240, 240, 64, 100}, {480, 480, 67, 100}});
    notes.push_back({120, {0xE0, 0x00, 0x50}});
    notes.push_back({360, {0xB0, 0x07, 0x60}});
    seeds["two_tracks"] = readable(tools::encodeMidiFile(480, {tempo, notes}, 1920));
    // One status byte for three notes.
    seeds["running_status"] = readable(tools::midiFileOfTrack(
        {0x00, 0x90, 60, 100, 0x60, 62, 100, 0x60, 60, 0, 0x60, 62, 0, 0x00, 0xFF, 0x2F, 0x00}));
    Bytes smpte = tools::encodeMidiFile(480, {notes});
    smpte[12] = 0xE7;  // 25 frames of 40 ticks a second
    smpte[13] = 40;
    seeds["smpte"] = readable(smpte);
    seeds["rmid"] = readable(tools::wrapInRmid(tools::encodeMidiFile(96, {notes})));
}

}  // namespace

void addSoundSeeds(Corpus& corpus) {
    addWaveSeeds(corpus["wave_file"]);
    addMidiSeeds(corpus["midi_file"]);
}

}  // namespace korvex::fuzz_seeds
