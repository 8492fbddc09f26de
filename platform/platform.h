#pragma once
// The platform services one run of the engine uses, chosen once at start-up:
// the headless set (tests, tools, benchmarks, fuzzers, --headless) or the real
// one over SDL2 and the other libraries.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/movie_window.h"
#include "platform/presenter.h"
#include "platform/window.h"

namespace korvex::platform {

struct Platform {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<MessageBoxes> boxes;
    std::unique_ptr<Window> window;
    std::unique_ptr<Presenter> presenter;
    std::unique_ptr<AudioDevice> audio;  // null: no sound card (headless)
    std::unique_ptr<MovieWindow> movieWindow;
};

// No window and no audio device. Message boxes and caption changes are lines
// on `diagnostics` (see docs/command-line.md); the clock is virtual: it starts
// at 0 and every reading advances it by 1 ms, so a run is deterministic and
// waits cost no real time. The window is always active on a 32-bit desktop
// whose maximised-window area is 1920 x 1080; its presenter only keeps what
// it was given. There is no audio device: the engine's sound is paced by the
// game clock instead (and heard only in an audio dump).
Platform makeHeadlessPlatform(std::ostream& diagnostics);

// The operating system's clocks and a real main window over SDL2, with
// caption "Halvoran", a presenter with SDL's software renderer, SDL's
// message boxes and SDL's audio device (opened when the engine first sounds). Nothing, with the
// reason in `error`, when no window can be opened (no display). Defined in the korvex_platform_real
// library.
std::optional<Platform> makeRealPlatform(std::string& error);

}  // namespace korvex::platform
