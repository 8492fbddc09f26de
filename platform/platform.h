#pragma once
// The platform services one run of the engine uses, chosen once at start-up:
// the headless set (tests, tools, benchmarks, fuzzers, --headless) or the real
// one over SDL2 and the other libraries.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/accelerated_device.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/game_pads.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "platform/movie_window.h"
#include "platform/presenter.h"
#include "platform/registry.h"
#include "platform/window.h"

namespace korvex::platform {

struct Platform {
    std::unique_ptr<Clock> clock;
    // A clock of the same kind for the CPU clock measurement, which reads it
    // on a thread of its own.
    std::unique_ptr<Clock> measuringClock;
    std::unique_ptr<MessageBoxes> boxes;
    std::unique_ptr<Window> window;
    std::unique_ptr<Presenter> presenter;         // the plain-memory (GDI-class) device
    std::unique_ptr<AcceleratedDevice> surfaces;  // the accelerated (DirectDraw-class) device
    std::unique_ptr<FontService> fonts;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<GamePads> pads;
    // The per-user registry; none unless the program sets one (tests run
    // without, so they never touch the user's files).
    std::unique_ptr<Registry> registry;
    // The start-up's DirectX check: SDL could start video and audio (always
    // so without devices, in headless runs).
    bool mediaAvailable = true;
    std::unique_ptr<AudioDevice> audio;  // null: no sound card (headless)
    std::unique_ptr<MovieWindow> movieWindow;
};

// No window and no audio device. Message boxes and caption changes are lines
// on `diagnostics` (see docs/command-line.md); the clock is virtual: it starts
// at 0 and every reading advances it by 1 ms, so a run is deterministic and
// waits cost no real time. The window is always active on a 32-bit desktop
// of 1920 x 1080 (its maximised-window area too), has no menu bar, offers every display mode of the
// desktop's depth and delivers no events but an end signal (endRequested); both devices only keep what they were given; every dialog
// is accepted as shown. Fonts are the real ones (fontconfig and FreeType need no device), their
// warnings lines on `diagnostics`. No key is held and no pad is connected (HeadlessKeyboard and
// HeadlessPads, platform/headless_input.h). There is no audio device: the
// engine's sound is paced by the game clock instead (and heard only in an
// audio dump).
Platform makeHeadlessPlatform(std::ostream& diagnostics);

// The operating system's clocks and a real main window over SDL2, with
// caption "Halvoran" and a menu bar, a presenter with SDL's software
// renderer, the accelerated device over SDL's accelerated renderer, SDL's
// message boxes, dialogs drawn with Dear ImGui, the fonts of fontconfig and
// FreeType, the keyboard as SDL sees it, SDL's game pads and SDL's audio
// device (opened when the engine first sounds). Nothing, with
// the reason in `error`, when no window can be opened (no display). Defined
// in the korvex_platform_real library.
std::optional<Platform> makeRealPlatform(std::string& error);

}  // namespace korvex::platform
