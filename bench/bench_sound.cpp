// The sound and movie paths against their libraries, in one run:
// - 60 s of game time of 16 looping WAVE voices and MIDI through our mixer,
//   against FluidSynth alone (its own player) on the same MIDI: mixing may
//   add at most 0.2 times FluidSynth's time;
// - the real time from a first midiplay (the SoundFont loaded then) to the
//   first audible sample, with TimGM6mb;
// - decoding a 320 x 240 movie (MS Video 1 and Cinepak, 15 pictures a
//   second): at most 0.1 of real time per picture, on one core.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "bench/best_times.h"
#include "media/midi_file.h"
#include "media/midi_sequencer.h"
#include "media/mixer.h"
#include "media/movie_canvas.h"
#include "platform/media_encoding.h"
#include "platform/movie_decoder.h"
#include "platform/synthesizer.h"
#include "tools/media/midi_writer.h"
#include "tools/media/wave_writer.h"

namespace {

using namespace korvex;

constexpr std::size_t kBlock = 1024;  // frames per pull, as the audio device asks
constexpr std::size_t kFrames60s = 60 * 44100;

// 60 s at 120 beats a minute: a melody in eighths, chords, bass and drums.
const std::vector<std::uint8_t>& busySong() {
    static const std::vector<std::uint8_t> song = [] {
        std::vector<tools::MidiNote> melody, chords, bass, drums;
        const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
        for (std::uint32_t beat = 0; beat < 120; ++beat) {
            std::uint32_t at = beat * 480;
            melody.push_back({at, 200, static_cast<std::uint8_t>(scale[beat * 3 % 8] + 12), 100});
            melody.push_back(
                {at + 240, 200, static_cast<std::uint8_t>(scale[beat * 5 % 8] + 12), 90});
            if (beat % 4 == 0) {
                for (int k : {0, 4, 7})
                    chords.push_back({at, 1900,
                                      static_cast<std::uint8_t>(48 + scale[beat / 4 % 8] % 12 + k),
                                      70});
            }
            bass.push_back({at, 400, static_cast<std::uint8_t>(36 + scale[beat / 4 % 8] % 12), 95});
            drums.push_back({at, 100, static_cast<std::uint8_t>(beat % 2 ? 38 : 36), 100});
            drums.push_back({at + 240, 100, 42, 60});
        }
        tools::MidiTrackEvents tempo = {tools::tempoAt(0, 500000)};
        return tools::encodeMidiFile(
            480,
            {tempo, tools::notesTrack(0, 73, melody), tools::notesTrack(1, 48, chords),
             tools::notesTrack(2, 33, bass), tools::notesTrack(9, 0, drums)},
            120 * 480);
    }();
    return song;
}

// 16 tones of 0.3 to 1.8 s, mono and stereo, at their own rates.
std::vector<std::shared_ptr<const Sound>> voices() {
    std::vector<std::shared_ptr<const Sound>> out;
    for (int i = 0; i < 16; ++i) {
        int channels = 1 + i % 2;
        std::size_t frames = static_cast<std::size_t>(44100 * (0.3 + 0.1 * i));
        auto s = std::make_shared<Sound>();
        s->channels = channels;
        s->samples = tools::sineTone(220 + 37 * i, 44100, channels, frames, 0.05);
        out.push_back(s);
    }
    return out;
}

platform::Synthesizer& loadedSynth() {
    static std::unique_ptr<platform::Synthesizer> synth = [] {
        auto s = platform::makeSynthesizer(platform::chooseSoundFont());
        s->waitUntilLoaded();
        return s;
    }();
    return *synth;
}

std::shared_ptr<const MidiSong> song() {
    std::string error;
    static auto parsed = std::make_shared<const MidiSong>(*readMidiFile(busySong(), error));
    return parsed;
}

void renderMix(Mixer& mixer) {
    std::vector<float> out(2 * kBlock);
    for (std::size_t done = 0; done < kFrames60s; done += kBlock)
        mixer.render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
}

// 60 s through our mixer: 16 looping voices and MIDI by our sequencer.
void renderOurMix(platform::Synthesizer& synth,
                  const std::vector<std::shared_ptr<const Sound>>& sounds, bool withMidi) {
    Mixer mixer;
    for (std::size_t i = 0; i < sounds.size(); ++i)
        mixer.play(sounds[i], bufferGain(-600, static_cast<int>(i) * 1000 - 8000), true, true);
    if (withMidi) mixer.addStream(std::make_unique<MidiSequencer>(song(), synth), kLineSynth);
    renderMix(mixer);
    synth.reset();
}

// 60 s of FluidSynth with its own player, paced by the samples it renders.
void renderFluidSynthAlone(fluid_synth_t* synth) {
    std::vector<float> out(2 * kBlock);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add_mem(player, busySong().data(), busySong().size());
    fluid_player_play(player);
    for (std::size_t done = 0; done < kFrames60s; done += kBlock)
        fluid_synth_write_float(synth, kBlock, out.data(), 0, 2, out.data(), 1, 2);
    benchmark::DoNotOptimize(out.data());
    fluid_player_stop(player);
    delete_fluid_player(player);
    fluid_synth_system_reset(synth);
}

double timed_ms(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Both sides in every iteration, in turn first, so that the machine's
// moods fall on both; the best of each is kept.
double g_bestMix_ms = 1e30, g_bestFluid_ms = 1e30;
void mixAgainstFluidSynth(benchmark::State& state) {
    platform::Synthesizer& ours = loadedSynth();
    std::vector<std::shared_ptr<const Sound>> sounds = voices();
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100.0);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, platform::chooseSoundFont().c_str(), 1);
    bool oursFirst = false;
    for (auto _ : state) {
        auto mix = [&] {
            g_bestMix_ms =
                std::min(g_bestMix_ms, timed_ms([&] { renderOurMix(ours, sounds, true); }));
        };
        auto fluid = [&] {
            g_bestFluid_ms =
                std::min(g_bestFluid_ms, timed_ms([&] { renderFluidSynthAlone(synth); }));
        };
        if (oursFirst) {
            mix();
            fluid();
        } else {
            fluid();
            mix();
        }
        oursFirst = !oursFirst;
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}
BENCHMARK(mixAgainstFluidSynth)->Unit(benchmark::kMillisecond)->Iterations(6);

void mixVoicesOnly(benchmark::State& state) {
    std::vector<std::shared_ptr<const Sound>> sounds = voices();
    for (auto _ : state)
        renderOurMix(loadedSynth(), sounds, false);
}
BENCHMARK(mixVoicesOnly)->Unit(benchmark::kMillisecond)->Repetitions(3);

// A first midiplay: the synthesiser is made and its SoundFont loaded, then
// the song plays until its first note is heard.
double g_firstSoundAudio_ms = 0;
void midiplayToFirstSound(benchmark::State& state) {
    tools::MidiTrackEvents track = tools::notesTrack(0, 0, {{0, 480, 60, 100}});
    std::string error;
    auto first = std::make_shared<const MidiSong>(
        *readMidiFile(tools::encodeMidiFile(480, {track}, 960), error));
    for (auto _ : state) {
        auto synth = platform::makeSynthesizer(platform::chooseSoundFont());
        synth->waitUntilLoaded();
        MidiSequencer sequencer(first, *synth);
        float out[2 * 64];
        std::size_t frames = 0;
        bool heard = false;
        while (!heard && sequencer.render(out, 64) == 64) {
            for (float v : out)
                heard = heard || std::fabs(v) > 1e-4f;
            frames += 64;
        }
        g_firstSoundAudio_ms = frames * 1000.0 / 44100;
    }
}
BENCHMARK(midiplayToFirstSound)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// --- Movies ---

const std::filesystem::path& movieFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvex-bench-movie-" + std::to_string(getpid()));
    return folder;
}

constexpr int kPictures = 90;  // 6 s at 15 a second

// A moving gradient with a bouncing square, so every codec has work.
void writeClip(const std::string& encoder) {
    std::vector<platform::RgbImage> pictures;
    for (int f = 0; f < kPictures; ++f) {
        platform::RgbImage p{320, 240, {}};
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                bool square = std::abs(x - 160 - f * 3 % 120) < 20 && std::abs(y - 120) < 20;
                p.pixels.push_back(square ? 0xFFFFFF
                                          : static_cast<std::uint32_t>(
                                                (x + f) % 256 << 16 | (y * 2 + f) % 256 << 8 | 96));
            }
        }
        pictures.push_back(std::move(p));
    }
    std::filesystem::create_directories(movieFolder());
    std::string error;
    if (!platform::writeMovieFile(movieFolder() / (encoder + ".avi"), encoder, pictures, 15, {},
                                  error)) {
        std::fprintf(stderr, "bench_sound: %s\n", error.c_str());
        std::exit(1);
    }
}

// Decodes every picture; with `show`, also draws it at 200 % into the
// client-sized canvas, as the movie builtin does.
void decodeMovie(benchmark::State& state, const std::string& encoder, bool show) {
    std::filesystem::path file = movieFolder() / (encoder + ".avi");
    if (!std::filesystem::exists(file)) writeClip(encoder);
    MovieCanvas canvas;
    canvas.begin({}, 640, 480);
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<platform::MovieDecoder> movie = platform::openMovie(file, error);
        platform::MovieFrame frame;
        int count = 0;
        while (movie->next(frame)) {
            if (show) canvas.draw(frame.picture, moviePlace(640, 480, 320, 240));
            ++count;
        }
        if (count != kPictures) state.SkipWithError("not every picture decoded");
    }
}
void decodeMsVideo1(benchmark::State& s) { decodeMovie(s, "msvideo1", false); }
void decodeCinepak(benchmark::State& s) { decodeMovie(s, "cinepak", false); }
void decodeAndShowCinepak(benchmark::State& s) { decodeMovie(s, "cinepak", true); }
BENCHMARK(decodeMsVideo1)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(decodeCinepak)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(decodeAndShowCinepak)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korvex::bench::BestTimes best;
    benchmark::RunSpecifiedBenchmarks(&best);
    std::filesystem::remove_all(movieFolder());
    double fluid = g_bestFluid_ms, mixed = g_bestMix_ms;
    std::printf(
        "60 s of 16 looping voices and MIDI: %.0f ms, FluidSynth alone %.0f ms: mixing adds "
        "%.2f of FluidSynth's time (target at most 0.20); the voices alone take %.0f ms\n",
        mixed, fluid, (mixed - fluid) / fluid, best["mixVoicesOnly"]);
    std::printf(
        "midiplay to the first audible sample with %s: %.0f ms (the note sounds %.1f ms "
        "into the song; the device's block of 23 ms comes on top)\n",
        platform::chooseSoundFont().filename().c_str(), best["midiplayToFirstSound"],
        g_firstSoundAudio_ms);
    const double interval_ms = 1000.0 / 15;
    for (const char* name : {"decodeMsVideo1", "decodeCinepak", "decodeAndShowCinepak"}) {
        double perPicture = best[name] / kPictures;
        std::printf("%s, 320 x 240: %.2f ms a picture, %.3f of real time (target at most 0.1)\n",
                    name, perPicture, perPicture / interval_ms);
    }
    benchmark::Shutdown();
    return 0;
}
