#pragma once
// The bookkeeping of an accelerated device: the cooperative level, the
// display mode, which surfaces exist and in which layout, the palette, and
// what it was asked to show, kept as the presenters keep it. Every
// operation succeeds unless the layout forbids it (no flipping chain outside
// exclusive full screen, no flip without one). The headless platform uses
// it as it is, the real one derives from it to show the picture, and tests
// derive from it to make chosen operations fail.
#include "platform/accelerated_device.h"

namespace korvex::platform {

class KeptSurfaces : public AcceleratedDevice {
public:
    // The desktop's depth: the back surface's depth outside a display mode.
    explicit KeptSurfaces(std::int32_t desktopBitsPerPixel = 32)
        : desktopBits_(desktopBitsPerPixel) {}

    DeviceResult create() override { return kDeviceOk; }
    DeviceResult queryInterface() override { return kDeviceOk; }
    DeviceResult setCooperativeLevel(bool exclusiveFullScreen) override;
    DeviceResult setDisplayMode(std::int32_t width, std::int32_t height,
                                std::int32_t bitsPerPixel) override;
    DeviceResult restoreDisplayMode() override;
    void setVsync(bool wait) override { vsync_ = wait; }

    DeviceResult createFlippingPrimary() override;
    DeviceResult attachBackBuffer() override;
    DeviceResult createPrimary() override;
    DeviceResult createBackSurface(std::int32_t width, std::int32_t height,
                                   bool systemMemory) override;
    void releaseSurfaces() override;
    bool hasSurface(Surface surface) const override;
    bool isFlipping() const override { return flipping_; }
    void fillBlack(Surface surface) override;
    SurfaceFormat backFormat() const override;

    bool isBusy(Surface) const override { return false; }
    bool isLost(Surface) const override { return false; }
    DeviceResult restore(Surface) override { return kDeviceOk; }
    DeviceResult createPalette() override { return kDeviceOk; }
    DeviceResult attachPalette() override { return kDeviceOk; }
    DeviceResult setPalette(const std::array<std::uint32_t, 256>& colours) override;
    DeviceResult flip(const DibPicture& picture) override;
    DeviceResult blit(const DibPicture& picture, PixelRect rect) override;
    void flipToGdiSurface() override {}

    const RgbImage& shown() const override { return shown_; }

    // What the device was told, for tests.
    bool exclusive() const { return exclusive_; }
    bool vsync() const { return vsync_; }
    std::int32_t modeBits() const { return modeBits_; }  // 0 outside a display mode
    bool backInSystemMemory() const { return backInSystemMemory_; }

protected:
    // What was kept changed in this rectangle.
    virtual void shownChanged(PixelRect) {}
    DeviceResult keep(const DibPicture& picture, PixelRect rect);

    std::int32_t desktopBits_;
    bool exclusive_ = false;
    bool vsync_ = true;
    std::int32_t modeBits_ = 0;
    bool primary_ = false, back_ = false, flipping_ = false;
    bool backInSystemMemory_ = false;
    std::array<std::uint32_t, 256> palette_{};
    RgbImage shown_;
};

}  // namespace korvex::platform
