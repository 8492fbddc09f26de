// korvex-media-seeds DIR: writes the fuzz seeds of the sound readers, small
// files made from our own notes and numbers: DIR/wave_file/* (PCM of two
// depths, IMA and MS ADPCM, mu-law, A-law, MPEG audio) and DIR/midi_file/*
// (two tracks with a tempo change, running status and system exclusive, an
// SMPTE division, a RIFF-wrapped file).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/media_encoding.h"
#include "tools/media/midi_writer.h"
#include "tools/media/wave_writer.h"

namespace {

using namespace korvex;

// Binary mode keeps 0x0A bytes from being expanded on Windows. An old file is replaced, and the
// temporary stream closes before the function returns. The directory must already exist.
void save(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Writes the PCM seeds with our own encoder and the compressed ones through the platform's
// encoders. The first encoder that fails ends the run with a message, leaving the seeds written so
// far in place.
bool waveSeeds(const std::filesystem::path& dir) {
    save(dir / "pcm8_mono", tools::toneWave(440, 8000, 1, 8, 400));
    save(dir / "pcm16_stereo", tools::toneWave(440, 11025, 2, 16, 200));
    // A tenth of a second of mono sound, encoded by each entry below; the rate and channel count
    // passed to the writer must match it.
    std::vector<std::int16_t> tone = tools::sineTone(440, 8000, 1, 800);
    const std::pair<const char*, const char*> encoders[] = {{"ima_adpcm", "adpcm_ima_wav"},
                                                            {"ms_adpcm", "adpcm_ms"},
                                                            {"mulaw", "pcm_mulaw"},
                                                            {"alaw", "pcm_alaw"},
                                                            {"mp3", "libmp3lame"}};
    for (const auto& [name, encoder] : encoders) {
        std::string error;
        std::filesystem::path file = dir / (std::string(name) + ".wav");
        if (!platform::writeSoundFile(file, encoder, tone, 1, 8000, error)) {
            std::fprintf(stderr, "korvex-media-seeds: %s: %s\n", name, error.c_str());
            return false;
        }
        // Reached only after a successful write, so a bare seed name never stands for a failed
        // encoding. An existing seed of that name is replaced.
        std::filesystem::rename(file, dir / name);
    }
    return true;
}

void midiSeeds(const std::filesystem::path& dir) {
    // Half a second per quarter note for the first 480 ticks, then a quarter of a second. The
    // exclusive message comes last in the list but has tick 0, so sorting puts it between the two
    // tempo events.
    tools::MidiTrackEvents tempo = {tools::tempoAt(0, 500000),
                                    tools::tempoAt(480, 250000),
                                    {0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}};
    tools::MidiTrackEvents notes =
        tools::notesTrack(0, 0, {{0, 240, 60, 100}, {240, 240, 64, 100}, {480, 480, 67, 100}});
    // These two are appended out of order on purpose of no rule here: the encoder sorts by tick,
    // so the bend lands inside the first note and the controller inside the second.
    notes.push_back({120, {0xE0, 0x00, 0x50}});
    notes.push_back({360, {0xB0, 0x07, 0x60}});
    // The end tick lies past the last note-off at 960, so both tracks close at 1920 after a
    // stretch without events.
    save(dir / "two_tracks", tools::encodeMidiFile(480, {tempo, notes}, 1920));
    // Running status by hand: one status byte, three notes.
    save(dir / "running_status",
         {'M',  'T', 'h', 'd',  0,   0, 0,    6,  0,  0,    0,    1,    0x01,
          0xE0, 'M', 'T', 'r',  'k', 0, 0,    0,  17, 0x00, 0x90, 60,   100,
          0x60, 62,  100, 0x60, 60,  0, 0x60, 62, 0,  0x00, 0xFF, 0x2F, 0x00});
    // The division is the last field of the 14-byte header, at offsets 12 and 13, so it can be
    // replaced without touching the track. 0xE7 is -25 as a signed byte; with 40 ticks per frame
    // that makes 1000 ticks a second.
    std::vector<std::uint8_t> smpte = tools::encodeMidiFile(480, {notes});
    smpte[12] = 0xE7;  // 25 frames a second
    smpte[13] = 40;
    save(dir / "smpte", smpte);
    std::vector<std::uint8_t> inner = tools::encodeMidiFile(96, {notes});
    // The data size is filled from the low two bytes of the inner length, which must therefore
    // stay below 65536; this one is 62 bytes.
    std::vector<std::uint8_t> riff = {'R',
                                      'I',
                                      'F',
                                      'F',
                                      0,
                                      0,
                                      0,
                                      0,
                                      'R',
                                      'M',
                                      'I',
                                      'D',
                                      'd',
                                      'a',
                                      't',
                                      'a',
                                      static_cast<std::uint8_t>(inner.size()),
                                      static_cast<std::uint8_t>(inner.size() >> 8),
                                      0,
                                      0};
    for (std::uint8_t b : inner)
        riff.push_back(b);
    save(dir / "rmid", riff);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvex-media-seeds DIR\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    // Both directories are made before any seed is saved; existing ones are kept, and the root is
    // created along the way.
    std::filesystem::create_directories(root / "wave_file");
    std::filesystem::create_directories(root / "midi_file");
    // The MIDI seeds need no outside encoder, so they are written even when a sound encoder then
    // fails and the exit code is 1.
    midiSeeds(root / "midi_file");
    return waveSeeds(root / "wave_file") ? 0 : 1;
}
