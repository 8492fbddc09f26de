// korvex-demo-media DEMODIR: makes the demo game's sound and movie from our
// own notes and pictures: midi/tune.mid (a short tune of ours, its first bar
// an intro that the loop skips), wave/chime.wav (a bell of a few partials)
// and movie/intro.avi (rings of colour widening over a dusk sky with a
// rising arpeggio, MS Video 1 and PCM in AVI).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "platform/media_encoding.h"
#include "tools/media/midi_writer.h"
#include "tools/media/wave_writer.h"

namespace {

using namespace korvex;
namespace fs = std::filesystem;

constexpr std::uint16_t kDivision = 480;  // ticks a quarter note
constexpr std::uint32_t kBar = 4 * kDivision;

// Note names: "C4" is middle C (key 60); "R" is a rest.
int keyOf(const std::string& name) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int key = steps[name[0] - 'A'];
    std::size_t at = 1;
    if (at < name.size() && name[at] == '#') ++key, ++at;
    return key + 12 * (std::stoi(name.substr(at)) + 1);
}

// "E5:1 G5:0.5 ..." from `start`: notes of the given lengths in quarter notes.
std::vector<tools::MidiNote> line(const std::string& text, std::uint32_t start,
                                  std::uint8_t velocity) {
    std::vector<tools::MidiNote> notes;
    std::istringstream in(text);
    std::uint32_t tick = start;
    for (std::string item; in >> item;) {
        std::size_t colon = item.find(':');
        auto length = static_cast<std::uint32_t>(std::stod(item.substr(colon + 1)) * kDivision);
        std::string name = item.substr(0, colon);
        if (name != "R") {
            notes.push_back(
                {tick, length - length / 8, static_cast<std::uint8_t>(keyOf(name)), velocity});
        }
        tick += length;
    }
    return notes;
}

std::vector<std::uint8_t> tune() {
    // Bar 1 is the intro; the theme runs over bars 2 to 9 and the loop
    // comes back to bar 2.
    const std::string melody =
        "E5:1 G5:1 A5:1.5 G5:0.5  E5:1 D5:1 C5:2  D5:1 E5:1 G5:1 E5:1  D5:3 R:1 "
        "C5:1 E5:1 G5:1.5 A5:0.5  C6:1 B5:1 A5:2  G5:1 E5:1 D5:1 E5:1  C5:3 R:1";
    const char* chords[] = {"C4 E4 G4", "C4 E4 G4", "A3 C4 E4", "F3 A3 C4", "G3 B3 D4",
                            "C4 E4 G4", "F3 A3 C4", "G3 B3 D4", "C4 E4 G4"};
    const char* roots[] = {"C2", "C2", "A1", "F1", "G1", "C2", "F1", "G1", "C2"};
    std::vector<tools::MidiNote> pads, bass, drums;
    for (std::uint32_t bar = 0; bar < 9; ++bar) {
        std::istringstream chord(chords[bar]);
        for (std::string note; chord >> note;)
            pads.push_back({bar * kBar, kBar - 60, static_cast<std::uint8_t>(keyOf(note)), 70});
        for (std::uint32_t beat : {0u, 2u}) {
            bass.push_back({bar * kBar + beat * kDivision, kDivision * 3 / 2,
                            static_cast<std::uint8_t>(keyOf(roots[bar])), 95});
        }
        if (bar == 0) continue;
        for (std::uint32_t eighth = 0; eighth < 8; ++eighth) {
            std::uint32_t at = bar * kBar + eighth * kDivision / 2;
            drums.push_back({at, 60, 42, static_cast<std::uint8_t>(eighth % 2 ? 50 : 70)});
            if (eighth % 4 == 0) drums.push_back({at, 60, 36, 100});
            if (eighth % 4 == 2) drums.push_back({at, 60, 38, 85});
        }
    }
    tools::MidiTrackEvents setup = {tools::tempoAt(0, 600000),
                                    {0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}};  // GM on
    return tools::encodeMidiFile(
        kDivision,
        {setup, tools::notesTrack(0, 79, line(melody, kBar, 100)), tools::notesTrack(1, 48, pads),
         tools::notesTrack(2, 33, bass), tools::notesTrack(9, 0, drums)},
        9 * kBar);
}

// A bell: a few inharmonic partials, each fading at its own rate.
std::vector<std::int16_t> bell(double base, double seconds, int rate) {
    const double partials[][3] = {{1.0, 0.5, 3}, {2.76, 0.25, 5}, {5.4, 0.12, 8}, {8.93, 0.06, 12}};
    std::vector<std::int16_t> out;
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
        double t = static_cast<double>(i) / rate, v = 0;
        for (const auto& p : partials)
            v += p[1] * std::exp(-p[2] * t) * std::sin(2 * std::numbers::pi * base * p[0] * t);
        out.push_back(static_cast<std::int16_t>(std::lrint(v * 0.8 * 32767)));
    }
    return out;
}

// 45 pictures of 320 x 240 (3 s at 15 a second): rings of colour widening
// from the centre over a sky that darkens from orange to blue.
std::vector<platform::RgbImage> pictures() {
    std::vector<platform::RgbImage> out;
    for (int f = 0; f < 45; ++f) {
        platform::RgbImage p{320, 240, {}};
        p.pixels.reserve(320 * 240);
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                double sky = y / 240.0;
                auto r = static_cast<std::uint32_t>(220 * (1 - sky) + 20);
                auto g = static_cast<std::uint32_t>(120 * (1 - sky) + 30);
                auto b = static_cast<std::uint32_t>(80 + 120 * sky);
                double d = std::hypot(x - 160.0, y - 120.0) - f * 4.0;
                if (d < 0 && static_cast<int>(-d / 12) % 2 == 0) {
                    r = 255, g = static_cast<std::uint32_t>(200 - (f * 3) % 150), b = 60;
                }
                p.pixels.push_back(r << 16 | g << 8 | b);
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

// C, E, G, C rising, one a quarter of the movie each, on both channels.
std::vector<std::int16_t> arpeggio() {
    const double keys[] = {261.63, 329.63, 392.0, 523.25};
    std::vector<std::int16_t> out;
    for (double frequency : keys) {
        std::vector<std::int16_t> note = bell(frequency, 0.75, 44100);
        for (std::int16_t s : note) {
            out.push_back(static_cast<std::int16_t>(s / 2));
            out.push_back(static_cast<std::int16_t>(s / 2));
        }
    }
    return out;
}

bool save(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvex-demo-media DEMODIR\n");
        return 2;
    }
    fs::path dir = argv[1];
    std::vector<std::int16_t> chime = bell(880, 0.8, 22050);
    if (!save(dir / "midi" / "tune.mid", tune()) ||
        !save(dir / "wave" / "chime.wav",
              tools::encodeWaveFile(tools::pcmFormat(22050, 1, 16), tools::pcmBytes(chime, 16)))) {
        std::fprintf(stderr, "korvex-demo-media: cannot write into %s\n", dir.c_str());
        return 1;
    }
    fs::create_directories(dir / "movie");
    std::string error;
    if (!platform::writeMovieFile(dir / "movie" / "intro.avi", "msvideo1", pictures(), 15,
                                  arpeggio(), error)) {
        std::fprintf(stderr, "korvex-demo-media: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
