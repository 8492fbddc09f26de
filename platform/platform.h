#pragma once
// The platform services one run of the engine uses, chosen once at start-up:
// the headless set (tests, tools, benchmarks, fuzzers, --headless) or the real
// one over SDL2 and the other libraries.
#include <iosfwd>
#include <memory>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/window.h"

namespace korvex::platform {

struct Platform {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<MessageBoxes> boxes;
    std::unique_ptr<Window> window;
};

// No window and no audio device. Message boxes and caption changes are lines
// on `diagnostics` (see docs/command-line.md); the clock is virtual: it starts
// at 0 and every reading advances it by 1 ms, so a run is deterministic and
// waits cost no real time.
Platform makeHeadlessPlatform(std::ostream& diagnostics);

}  // namespace korvex::platform
