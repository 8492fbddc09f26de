#include "graphics/graphics.h"
#include "script/engine.h"

namespace korvex {

// Placeholder until the composition lands on this branch.
std::int32_t compose(Graphics& graphics, Engine&, std::uint32_t) {
    if (graphics.screen) graphics.screen->spritesDrawn = 0;
    return 0;
}

void drawText(Graphics&, std::int32_t, std::int32_t, std::string_view) {}

}  // namespace korvex
