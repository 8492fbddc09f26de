// ALSA's library writes lines of its own to stderr when it looks for a sound
// card that is not there, which happens in every run without one (SDL's ALSA
// driver asks it). SDL loads the same libasound.so.2 when it opens a device,
// so a handler set in that library first keeps those lines out. What failed
// still reaches the user: SDL's error says it, and our message quotes that.
#include <dlfcn.h>

#include "platform/real/sdl_real.h"

namespace korvex::platform {
namespace {

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaHandler = int (*)(AlsaHandler);

}  // namespace

void quietAlsaMessages() {
    static const bool done = [] {
        // Kept loaded for the run: SDL's driver uses the same library.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;  // no ALSA, no lines of it
        auto set = reinterpret_cast<SetAlsaHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&dropAlsaMessage);
        return true;
    }();
    (void)done;
}

}  // namespace korvex::platform
