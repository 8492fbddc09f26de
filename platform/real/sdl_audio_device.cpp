// The sound card through SDL2's audio subsystem: 44100 Hz stereo float, a
// block of 1024 frames (23 ms) per pull; SDL converts to whatever the device
// itself takes.
#include <SDL2/SDL.h>

#include "platform/audio_device.h"
#include "platform/real/sdl_real.h"

namespace korvex::platform {
namespace {

class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override { close(); }

    bool open(Pull pull, std::string& error) override {
        quietAlsaMessages();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        pull_ = std::move(pull);
        SDL_AudioSpec wanted{};
        wanted.freq = kOutputRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = kOutputChannels;
        wanted.samples = 1024;
        wanted.callback = &SdlAudioDevice::fill;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        wakeEvent_ = SDL_RegisterEvents(1);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void lock() override {
        if (device_) SDL_LockAudioDevice(device_);
    }
    void unlock() override {
        if (device_) SDL_UnlockAudioDevice(device_);
    }

    void wakeMainThread() override {
        if (wakeEvent_ == static_cast<Uint32>(-1)) return;
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
    }

    void close() override {
        if (!device_) return;
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    static void fill(void* self, Uint8* stream, int bytes) {
        auto* device = static_cast<SdlAudioDevice*>(self);
        device->pull_(reinterpret_cast<float*>(stream),
                      static_cast<std::size_t>(bytes) / (sizeof(float) * kOutputChannels));
    }

    Pull pull_;
    SDL_AudioDeviceID device_ = 0;
    Uint32 wakeEvent_ = static_cast<Uint32>(-1);  // an event of our own, ignored by the pump
};

}  // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace korvex::platform
