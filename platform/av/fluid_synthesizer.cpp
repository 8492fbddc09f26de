// The General MIDI synthesiser over FluidSynth. The synthesiser and its
// SoundFont are made on a loading thread of their own; until that thread has
// published them, messages are dropped and the output is silent.
#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/synthesizer.h"

namespace korvex::platform {
namespace {

// FluidSynth reads a SoundFont's samples in parallel (OpenMP) when it was
// built so; on the loading thread alone it takes no longer, and no worker
// threads spin on the cores after it. The OpenMP runtime is FluidSynth's own,
// found among the loaded libraries.
void keepToOneThread() {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) {
        set(1);
    }
}

// FluidSynth's own messages stay off the terminal: a SoundFont that does not
// load is reported by the engine.
void quietLogging() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
    });
}

class FluidSynthesizer final : public Synthesizer {
public:
    explicit FluidSynthesizer(std::filesystem::path soundFont)
        : loader_([this, soundFont] { load(soundFont); }) {}

    ~FluidSynthesizer() override {
        loader_.join();
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    bool ready() override { return state_.load(std::memory_order_acquire) == State::ready; }

    void waitUntilLoaded() override {
        std::unique_lock lock(mutex_);
        loaded_.wait(lock, [this] { return state_.load() != State::loading; });
    }

    std::string loadError() override {
        return state_.load(std::memory_order_acquire) == State::failed ? error_ : std::string();
    }

    void send(std::span<const std::uint8_t> m) override {
        if (!ready() || m.empty()) return;
        int channel = m[0] & 0x0F;
        int a = m.size() > 1 ? m[1] & 0x7F : 0;
        int b = m.size() > 2 ? m[2] & 0x7F : 0;
        switch (m[0] & 0xF0) {
            case 0x80: fluid_synth_noteoff(synth_, channel, a); break;
            case 0x90:
                if (b == 0) {
                    fluid_synth_noteoff(synth_, channel, a);
                } else {
                    fluid_synth_noteon(synth_, channel, a, b);
                }
                break;
            case 0xA0: fluid_synth_key_pressure(synth_, channel, a, b); break;
            case 0xB0: fluid_synth_cc(synth_, channel, a, b); break;
            case 0xC0: fluid_synth_program_change(synth_, channel, a); break;
            case 0xD0: fluid_synth_channel_pressure(synth_, channel, a); break;
            case 0xE0: fluid_synth_pitch_bend(synth_, channel, a | b << 7); break;
            case 0xF0: sysex(m); break;
            default: break;
        }
    }

    void reset() override {
        if (ready()) fluid_synth_system_reset(synth_);
    }

    void render(float* out, std::size_t frames) override {
        if (!ready()) {
            std::memset(out, 0, frames * 2 * sizeof(float));
            return;
        }
        // FluidSynth writes at most a few thousand frames per call well.
        constexpr std::size_t kChunk = 4096;
        for (std::size_t at = 0; at < frames; at += kChunk) {
            int n = static_cast<int>(std::min(kChunk, frames - at));
            float* p = out + 2 * at;
            fluid_synth_write_float(synth_, n, p, 0, 2, p, 1, 2);
        }
    }

    int activeVoices() override { return ready() ? fluid_synth_get_active_voice_count(synth_) : 0; }

private:
    enum class State { loading, ready, failed };

    void load(const std::filesystem::path& soundFont) {
        quietLogging();
        keepToOneThread();
        settings_ = new_fluid_settings();
        if (settings_) {
            fluid_settings_setnum(settings_, "synth.sample-rate", 44100.0);
            fluid_settings_setnum(settings_, "synth.gain", 0.5);
            fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
            synth_ = new_fluid_synth(settings_);
        }
        State outcome = State::failed;
        if (!synth_) {
            error_ = "the synthesiser cannot be made";
        } else if (fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
            error_ = "the SoundFont " + soundFont.string() + " cannot be loaded";
        } else {
            outcome = State::ready;
        }
        {
            std::lock_guard lock(mutex_);
            state_.store(outcome, std::memory_order_release);
        }
        loaded_.notify_all();
    }

    // F0 ... F7 as FluidSynth takes it: without the framing bytes.
    void sysex(std::span<const std::uint8_t> m) {
        if (m[0] != 0xF0 || m.size() < 2) return;
        std::size_t length = m.size() - 1 - (m.back() == 0xF7 ? 1 : 0);
        fluid_synth_sysex(synth_, reinterpret_cast<const char*>(m.data() + 1),
                          static_cast<int>(length), nullptr, nullptr, nullptr, 0);
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::string error_;
    std::atomic<State> state_{State::loading};
    std::mutex mutex_;
    std::condition_variable loaded_;
    std::thread loader_;  // last: it starts once everything above exists
};

}  // namespace

std::unique_ptr<Synthesizer> makeSynthesizer(const std::filesystem::path& soundFont) {
    return std::make_unique<FluidSynthesizer>(soundFont);
}

std::filesystem::path chooseSoundFont() {
    if (const char* chosen = std::getenv("KORVEX_SOUNDFONT"); chosen && *chosen) return chosen;
    const std::filesystem::path folder = "/usr/share/sounds/sf2";
    for (const char* name : {"TimGM6mb.sf2", "FluidR3_GM.sf2", "default-GM.sf2"}) {
        std::error_code ec;
        if (std::filesystem::exists(folder / name, ec)) return folder / name;
    }
    return folder / "TimGM6mb.sf2";
}

}  // namespace korvex::platform
