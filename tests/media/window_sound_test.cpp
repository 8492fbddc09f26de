// Sound in a window, on simulated real time: the main loop sleeps while
// nothing is due, a sound card (when there is one) plays in real time at a
// clock of its own, and the audio dump follows the game clock all the same.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/game_folder.h"
#include "platform/platform.h"
#include "support/audio_dump.h"
#include "support/simulated_time.h"
#include "support/test_game.h"
#include "tools/media/midi_writer.h"
#include "tools/media/wave_writer.h"

namespace korvex {
namespace {

using testing::SimulatedClock;
using testing::SimulatedWindow;

// A card that plays blocks of SDL's size at a rate of its own (a card's
// clock is never quite the system's), pulled between the loop's sleeps.
class SimulatedCard final : public platform::AudioDevice {
public:
    static constexpr std::size_t kBlock = 1024;
    explicit SimulatedCard(double rate) : rate(rate) {}

    const double rate;
    std::vector<float> heard;  // every frame played, from its start
    std::int64_t start_us = -1;

    bool open(Pull pull, std::string&) override {
        pull_ = std::move(pull);
        return true;
    }
    void lock() override { EXPECT_FALSE(std::exchange(locked_, true)); }
    void unlock() override { locked_ = false; }
    void close() override { pull_ = nullptr; }
    void wakeMainThread() override {}

    void playUntil(std::int64_t now_us) {
        if (!pull_ || locked_) return;
        if (start_us < 0) start_us = now_us;
        // A block is asked for when the one before it starts to sound.
        while (played_ * 1e6 / rate <= static_cast<double>(now_us - start_us)) {
            heard.resize(heard.size() + 2 * kBlock);
            pull_(heard.data() + heard.size() - 2 * kBlock, kBlock);
            played_ += kBlock;
        }
    }
    // The real time (ms) when the first frame at or after `from_ms` louder
    // than `level` sounded: a block sounds after the one before it.
    std::optional<double> onset_ms(double from_ms, double level) const {
        for (std::size_t i = 0; i < heard.size(); ++i) {
            double at = start_us / 1000.0 + (i / 2 + kBlock) * 1000.0 / rate;
            if (at >= from_ms && std::abs(heard[i]) > level) return at;
        }
        return std::nullopt;
    }

private:
    Pull pull_;
    bool locked_ = false;
    std::size_t played_ = 0;
};

struct WindowRun {
    testing::TempGame game;
    std::vector<std::string> titles;
    testing::DumpedAudio audio;
    std::optional<SimulatedCard> card;  // what it heard, after the run

    // Runs autoexec (with a final `call end`) in a window whose loop sleeps;
    // with a card playing at `cardRate` frames per real second, or none.
    void run(const std::string& autoexec, std::optional<double> cardRate,
             const std::function<void(Runtime&)>& prepare = {}) {
        game.writeScript("autoexec", testing::withMarks(autoexec) + "\n    call end\n");
        std::ostringstream sink;
        platform::Platform simulated = platform::makeHeadlessPlatform(sink);
        auto clock = std::make_unique<SimulatedClock>();
        clock->readCost_us = 2;
        auto window = std::make_unique<SimulatedWindow>(*clock);
        SimulatedWindow& w = *window;
        std::unique_ptr<SimulatedCard> simulatedCard;
        if (cardRate) {
            simulatedCard = std::make_unique<SimulatedCard>(*cardRate);
            SimulatedCard* c = simulatedCard.get();
            w.afterWait = [c](std::int64_t now_us) { c->playUntil(now_us); };
        }
        simulated.clock = std::move(clock);
        simulated.window = std::move(window);
        simulated.audio = std::move(simulatedCard);
        std::filesystem::path dump = game.root() / "dump.wav";
        {
            Runtime runtime(std::move(simulated), game.root());
            if (prepare) prepare(runtime);
            RunOptions options;
            options.screenUpdates = false;
            options.audioDump = dump;
            EXPECT_EQ(runtime.run(options), kExitNormal);
            titles = w.titles;
            if (cardRate) {
                const auto& played = static_cast<const SimulatedCard&>(*runtime.platform().audio);
                card.emplace(played.rate);
                card->heard = played.heard;
                card->start_us = played.start_us;
            }
        }
        std::optional<testing::DumpedAudio> read = testing::readDump(dump);
        ASSERT_TRUE(read);
        audio = std::move(*read);
    }
    double mark(const std::string& name) const { return testing::markIn(titles, name); }
};

constexpr double kToneRms = 0.5 / 1.41421356;  // a sine of amplitude 0.5

// With a card, as headless: a play lies in the dump at its game time and the
// dump is as long as the run's game time, though the card pulls blocks at a
// clock 2 % slow; the card still hears each play, a little later.
TEST(WindowSound, WithACardTheDumpFollowsTheGameClock) {
    WindowRun run;
    run.game.writeFile("wave/a.wav", tools::toneWave(440, 44100, 1, 16, 13230));
    run.game.writeFile("wave/b.wav", tools::toneWave(660, 44100, 1, 16, 13230));
    run.run(R"(
        call wait 200
        mark first
        call wave "a" 0 0 0 0
        call wait 1500
        mark second
        call wave "b" 0 0 0 0
        call wait 1500
        mark end
    )",
            44100 * 0.98);
    double first = run.mark("first"), second = run.mark("second"), end = run.mark("end");
    ASSERT_TRUE(run.audio.onset_ms(0, 0.05));
    EXPECT_NEAR(*run.audio.onset_ms(0, 0.05), first, 1);
    ASSERT_TRUE(run.audio.onset_ms(first + 400, 0.05));
    EXPECT_NEAR(*run.audio.onset_ms(first + 400, 0.05), second, 1);
    EXPECT_NEAR(run.audio.frequency(second + 20, second + 280), 660, 10);
    EXPECT_NEAR(run.audio.rms(second + 20, second + 280), kToneRms, 0.02);
    EXPECT_NEAR(run.audio.length_ms(), end, 3);

    ASSERT_TRUE(run.card);
    for (double play : {first, second}) {
        SCOPED_TRACE(play);
        std::optional<double> heard = run.card->onset_ms(play - 50, 0.05);
        ASSERT_TRUE(heard);
        EXPECT_GE(*heard, play);
        EXPECT_LT(*heard, play + 150);
    }
}

// The longest stretch of silence (no sample above `level`) in [from_ms, to_ms).
double longestSilence_ms(const testing::DumpedAudio& audio, double from_ms, double to_ms,
                         double level) {
    std::size_t first = static_cast<std::size_t>(from_ms * 44.1);
    std::size_t last = std::min(static_cast<std::size_t>(to_ms * 44.1), audio.frames());
    std::size_t longest = 0, run = 0;
    for (std::size_t f = first; f < last; ++f) {
        bool loud = std::abs(audio.samples[2 * f] / 32768.0) > level ||
                    std::abs(audio.samples[2 * f + 1] / 32768.0) > level;
        run = loud ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest / 44.1;
}

// Two bars of 480 beats a minute (a bar is 500 ms), a note at the start of
// the second: a repeat starts there, so the note sounds every 500 ms.
std::vector<std::uint8_t> twoBars() {
    tools::MidiTrackEvents track =
        tools::notesTrack(0, 0, {{960, 300, 60, 110}, {1920, 300, 67, 110}});
    track.push_back(tools::tempoAt(0, 125000));
    return tools::encodeMidiFile(480, {track}, 3840);
}

// Without a sound card the game clock paces the mix; while the loop sleeps
// (up to half a second here: nothing else is due) the ends of a song and of
// a track must still be handled when they come, or a loop starts late.
TEST(WindowSound, WithoutACardLoopsGoOnAtTheirEndWhileTheLoopSleeps) {
    WindowRun music;
    music.game.writeFile("midi/bars.mid", twoBars());
    // Started off the half-second beat of the load statistics, which wake the loop too.
    music.run("call wait 130\n mark play\n call midiplay \"bars\" 1\n call wait 3000\n",
              std::nullopt);
    double play = music.mark("play");
    // The second bar's note, then each repeat's, 500 ms after the one
    // before (and a millisecond, as the mix is paced a millisecond at a time).
    std::optional<double> note = music.audio.onset_ms(play + 450, 0.05);
    ASSERT_TRUE(note);
    EXPECT_NEAR(*note, play + 505, 10);  // the note rises in some 10 ms
    for (int repeat = 1; repeat <= 4; ++repeat) {
        SCOPED_TRACE(repeat);
        std::optional<double> again = music.audio.onset_ms(*note + 450, 0.05);
        ASSERT_TRUE(again);
        EXPECT_NEAR(*again - *note, 500, 2);
        note = again;
    }

    testing::TempGame disc;
    disc.writeFile("Track02.wav", tools::toneWave(440, 44100, 2, 16, 13230));  // 300 ms
    WindowRun track;
    track.run("mark play\n call cdplay 2 1\n call wait 3000\n", std::nullopt, [&](Runtime& r) {
        r.engine().files.disc = platform::GameFolder(disc.root() / "Halvoran");
    });
    double start = track.mark("play");
    EXPECT_NEAR(*track.audio.onset_ms(0, 0.05), start, 2);
    EXPECT_LT(longestSilence_ms(track.audio, start + 5, start + 2900, 0.05), 2);
    EXPECT_NEAR(track.audio.frequency(start + 10, start + 2900), 440, 10);
}

}  // namespace
}  // namespace korvex
