#pragma once
// The parts of the real platform, made by makeRealPlatform over one SdlVideo.
#include <memory>

#include "platform/platform.h"
#include "platform/real/sdl_video.h"

namespace korvex::platform {

std::unique_ptr<AcceleratedDevice> makeSdlSurfaces(std::shared_ptr<SdlVideo> video,
                                                   std::int32_t desktopBitsPerPixel);
std::unique_ptr<MessageBoxes> makeSdlBoxes(std::shared_ptr<SdlVideo> video);

// Bits per pixel of the primary display's desktop mode (X11's 24-bit depth
// is its 32-bit pixels).
std::int32_t desktopBitsPerPixel();

// Keeps ALSA's own lines about missing sound cards off stderr (see
// alsa_messages.cpp); called before SDL's audio opens a device.
void quietAlsaMessages();

}  // namespace korvex::platform
