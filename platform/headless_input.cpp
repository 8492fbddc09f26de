/*
 * Answers key and pad queries from state that tests set. Device numbers other than 0 and 1 read as
 * not connected and are ignored when set.
 */
#include "platform/headless_input.h"

#include "platform/key_codes.h"

namespace korvex::platform {

bool HeadlessKeyboard::isDown(std::uint8_t code) const {
    vk::SidedCodes sided = vk::sidedCodes(code);
    // Holding 0xA0 alone also makes 0x10 down. Codes without sides have left = 0, which skips the
    // sided test.
    return held_.test(code) || (sided.left && (held_.test(sided.left) || held_.test(sided.right)));
}

int HeadlessPads::count() {
    int n = 0;
    for (const auto& pad : pads_)
        n += pad.has_value();
    return n;
}

std::optional<JoystickPosition> HeadlessPads::read(int device) {
    if (device < 0 || device >= kDevices) return std::nullopt;
    return pads_[static_cast<std::size_t>(device)];
}

void HeadlessPads::set(int device, std::optional<JoystickPosition> position) {
    if (device >= 0 && device < kDevices) pads_[static_cast<std::size_t>(device)] = position;
}

}  // namespace korvex::platform
