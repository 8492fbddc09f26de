#pragma once
// What text drawing keeps between drawings.
namespace korvex {

namespace platform {
class FontService;
}

struct TextState {
    // The platform's fonts, installed by the Runtime; without them text
    // draws nothing (the characters still advance and mark their cells).
    platform::FontService* fonts = nullptr;
};

}  // namespace korvex
