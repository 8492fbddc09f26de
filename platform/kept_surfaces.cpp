/*
 * Tracks the device's layout in a few flags and keeps the last picture asked for. The calls build
 * on each other: exclusive level, flipping primary, then back buffer for flip; or a plain primary
 * and a back surface for blit. Both ways of showing end in keep(), which updates shown_ and then
 * tells derived classes through shownChanged.
 */
#include "platform/kept_surfaces.h"

#include <algorithm>

namespace korvex::platform {

DeviceResult KeptSurfaces::setCooperativeLevel(bool exclusiveFullScreen) {
    exclusive_ = exclusiveFullScreen;
    return kDeviceOk;
}

DeviceResult KeptSurfaces::setDisplayMode(std::int32_t width, std::int32_t height,
                                          std::int32_t bitsPerPixel) {
    bool depth =
        bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
    if (!depth || width <= 0 || height <= 0) return kDeviceInvalidMode;
    // Only the depth is kept; the size is checked and dropped.
    modeBits_ = bitsPerPixel;
    return kDeviceOk;
}

DeviceResult KeptSurfaces::restoreDisplayMode() {
    modeBits_ = 0;
    return kDeviceOk;
}

DeviceResult KeptSurfaces::createFlippingPrimary() {
    if (!exclusive_) return kDeviceNotExclusive;
    primary_ = flipping_ = true;
    return kDeviceOk;
}

DeviceResult KeptSurfaces::attachBackBuffer() {
    if (!flipping_) return kDeviceFailed;
    back_ = true;
    return kDeviceOk;
}

DeviceResult KeptSurfaces::createPrimary() {
    primary_ = true;
    // Replaces a flipping chain: flip fails from here on, while blit needs only the two surfaces.
    flipping_ = false;
    return kDeviceOk;
}

DeviceResult KeptSurfaces::createBackSurface(std::int32_t width, std::int32_t height,
                                             bool systemMemory) {
    if (width <= 0 || height <= 0) return kDeviceFailed;
    back_ = true;
    backInSystemMemory_ = systemMemory;
    return kDeviceOk;
}

void KeptSurfaces::releaseSurfaces() { primary_ = back_ = flipping_ = false; }

bool KeptSurfaces::hasSurface(Surface surface) const {
    return surface == Surface::primary ? primary_ : back_;
}

SurfaceFormat KeptSurfaces::backFormat() const {
    SurfaceFormat format;
    format.bitsPerPixel = modeBits_ ? modeBits_ : desktopBits_;
    if (format.bitsPerPixel == 16) {
        // Five bits for each colour: red in bits 10-14, green in 5-9, blue in 0-4.
        format.redMask = 0x7C00, format.greenMask = 0x03E0, format.blueMask = 0x001F;
    } else if (format.bitsPerPixel == 8) {
        // Pixels of 8 bits are palette indices, so there are no colour masks.
        format.redMask = format.greenMask = format.blueMask = 0;
    }
    return format;
}

DeviceResult KeptSurfaces::setPalette(const std::array<std::uint32_t, 256>& colours) {
    // Takes effect with the next flip or blit; the picture already kept is not recoloured.
    palette_ = colours;
    return kDeviceOk;
}

void KeptSurfaces::fillBlack(Surface surface) {
    if (surface != Surface::primary) return;
    std::fill(shown_.pixels.begin(), shown_.pixels.end(), 0u);
    shownChanged({0, 0, shown_.width, shown_.height});
}

DeviceResult KeptSurfaces::keep(const DibPicture& picture, PixelRect rect) {
    // Works on a copy, so the caller's picture keeps its own colours pointer while the device
    // palette is used here.
    DibPicture withPalette = picture;
    withPalette.colours = &palette_;
    shownChanged(keepPresented(withPalette, rect, shown_));
    return kDeviceOk;
}

DeviceResult KeptSurfaces::flip(const DibPicture& picture) {
    if (!flipping_ || !back_) return kDeviceSurfaceLost;
    return keep(picture, {0, 0, picture.width, picture.height});
}

DeviceResult KeptSurfaces::blit(const DibPicture& picture, PixelRect rect) {
    if (!primary_ || !back_) return kDeviceSurfaceLost;
    return keep(picture, rect);
}

}  // namespace korvex::platform
