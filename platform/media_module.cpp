// The program's side of the media module: it is loaded at the first call of
// any of its functions, and each of them goes through its table. Without the
// module (said once on standard error), every one of them fails with the
// reason, as it would for a file that does not decode, and sounds are silent.
#include "platform/media_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <iostream>

#include "platform/media_encoding.h"

namespace korvex::platform {
namespace {

// Either `table` is set and `error` is empty, or `table` is null and `error` holds the reason. The
// functions below rely on this pairing.
struct Loaded {
    const MediaModule* table = nullptr;
    std::string error;
};

// The function-local static runs the load once, and threads that arrive meanwhile wait for it. A
// failure is kept like a success: no later call tries again, which is also why the message appears
// once.
const Loaded& loaded() {
    static const Loaded module = [] {
        Loaded result;
        std::filesystem::path file = installedMediaModule();
        // Never closed: its objects (streams, decoders, synthesisers) live on.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror() may answer null, which std::string must not be built from, so the path
            // stands in for the reason.
            const char* reason = dlerror();
            result.error = "the media module cannot be loaded (" +
                           std::string(reason ? reason : file.string()) + ")";
        } else {
            using Entry = const MediaModule* (*)();
            // dlsym() gives null when the library has no such symbol. That ends up the same as an
            // entry function that answers null: no table, and the "not ours" message.
            auto entry = reinterpret_cast<Entry>(dlsym(handle, kMediaModuleEntry));
            result.table = entry ? entry() : nullptr;
            if (!result.table) result.error = "the media module " + file.string() + " is not ours";
        }
        // Both kinds of failure meet here, after `error` is filled in, so one message serves them.
        if (!result.table) {
            std::cerr << "korvex: " << result.error << "; sounds, music and movies are off\n";
        }
        return result;
    }();
    return module;
}

// For the functions that have no `error` parameter to pass a reason on; it has already gone to
// standard error.
const MediaModule* module() {
    std::string ignored;
    return mediaModule(ignored);
}

// A synthesiser whose SoundFont could not be loaded: silent, with the reason.
class UnloadedSynthesizer final : public Synthesizer {
public:
    explicit UnloadedSynthesizer(std::string reason) : reason_(std::move(reason)) {}
    // Stays false even after waitUntilLoaded(), which returns at once here, so a caller must not
    // loop until this turns true; loadError() tells why.
    bool ready() override { return false; }
    void waitUntilLoaded() override {}
    std::string loadError() override { return reason_; }
    void send(std::span<const std::uint8_t>) override {}
    void reset() override {}
    // Two floats a frame: 512 frames clear 1024 floats, and `out` must have room for them. The
    // zeros have to be written, since the buffer may still hold earlier sound.
    void render(float* out, std::size_t frames) override { std::fill(out, out + 2 * frames, 0.0f); }
    int activeVoices() override { return 0; }

private:
    std::string reason_;
};

}  // namespace

std::filesystem::path installedMediaModule() {
    std::error_code ec;
    // Starting from the executable's own path keeps the result independent of the working
    // directory. For /opt/k/bin/korvex the folder is /opt/k/bin, so lib/korvex/ is tried under
    // /opt/k/bin and then under /opt/k.
    std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    const std::filesystem::path relative =
        std::filesystem::path("lib") / "korvex" / "libkorvex_media.so";
    for (const std::filesystem::path& candidate :
         {folder / relative, folder.parent_path() / relative}) {
        // With `ec` passed, a candidate that is missing or cannot be examined counts as "no"
        // instead of throwing.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    // Returned although nothing was found there, so that loading fails in dlopen() and the message
    // has a path to name.
    return folder / relative;
}

const MediaModule* mediaModule(std::string& error) {
    const Loaded& module = loaded();
    // `error` is written only on failure; on success the caller's string keeps what it held.
    if (!module.table) error = module.error;
    return module.table;
}

std::optional<DecodedSound> decodeCompressedWave(const WaveFormat& format,
                                                 std::span<const std::uint8_t> data,
                                                 std::size_t maxFrames, std::string& error) {
    const MediaModule* m = mediaModule(error);
    // On the null branch `error` was already set by mediaModule(); the same holds for the other
    // functions here that pass their `error` on.
    return m ? m->decodeCompressedWave(format, data, maxFrames, error) : std::nullopt;
}

// Without the module the sound is silent.
DecodedSound resampleToOutputRate(std::span<const std::int16_t> samples, int channels, int rate) {
    const MediaModule* m = module();
    return m ? m->resampleToOutputRate(samples, channels, rate) : DecodedSound{channels, {}};
}

std::unique_ptr<AudioStream> openAudioStream(const std::filesystem::path& file,
                                             std::string& error) {
    const MediaModule* m = mediaModule(error);
    return m ? m->openAudioStream(file, error) : nullptr;
}

std::unique_ptr<MovieDecoder> openMovie(const std::filesystem::path& file, std::string& error) {
    const MediaModule* m = mediaModule(error);
    return m ? m->openMovie(file, error) : nullptr;
}

std::unique_ptr<Synthesizer> makeSynthesizer(const std::filesystem::path& soundFont) {
    std::string error;
    const MediaModule* m = mediaModule(error);
    // There is no `error` parameter, so the reason travels inside the returned object. Without the
    // module the caller still gets a synthesiser, not null.
    if (!m) return std::make_unique<UnloadedSynthesizer>(error);
    return m->makeSynthesizer(soundFont);
}

std::filesystem::path chooseSoundFont() {
    const MediaModule* m = module();
    return m ? m->chooseSoundFont() : std::filesystem::path();
}

bool writeSoundFile(const std::filesystem::path& file, const std::string& encoder,
                    std::span<const std::int16_t> samples, int channels, int rate,
                    std::string& error) {
    const MediaModule* m = mediaModule(error);
    return m && m->writeSoundFile(file, encoder, samples, channels, rate, error);
}

bool writeMovieFile(const std::filesystem::path& file, const std::string& encoder,
                    const std::vector<RgbImage>& pictures, int framesPerSecond,
                    std::span<const std::int16_t> sound, std::string& error) {
    const MediaModule* m = mediaModule(error);
    return m && m->writeMovieFile(file, encoder, pictures, framesPerSecond, sound, error);
}

}  // namespace korvex::platform
