#include "display/pointer_mapping.h"

#include "display/display_state.h"

namespace korvex {

platform::PixelPoint screenPointAt(const DisplayState& state, platform::PixelPoint client) {
    std::int32_t zoom = state.zoom == 2 ? 2 : 1;
    return {client.x / zoom, client.y / zoom};
}

}  // namespace korvex
