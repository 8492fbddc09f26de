// The accelerated device over SDL: the device object is SDL's accelerated
// renderer for the main window (vsync as set), exclusive full screen is the
// window covering the display, a display mode is the screen's size and depth
// inside it (the monitor keeps its own mode), and the surfaces are the
// renderer's picture texture, kept in the layouts they stand for.
#include <memory>

#include "platform/kept_surfaces.h"
#include "platform/real/sdl_real.h"

namespace korvex::platform {
namespace {

class SdlSurfaces final : public KeptSurfaces {
public:
    SdlSurfaces(std::shared_ptr<SdlVideo> video, std::int32_t desktopBits)
        : KeptSurfaces(desktopBits), video_(std::move(video)) {}

    DeviceResult create() override {
        return video_->useAcceleratedRenderer(true) ? kDeviceOk : kDeviceFailed;
    }
    DeviceResult queryInterface() override {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(video_->renderer(), &info) != 0) return kDeviceNoInterface;
        return (info.flags & SDL_RENDERER_ACCELERATED) ? kDeviceOk : kDeviceNoInterface;
    }
    void setVsync(bool wait) override {
        KeptSurfaces::setVsync(wait);
        video_->setVsync(wait);
    }
    bool isLost(Surface) const override { return video_->texturesLost(); }
    DeviceResult restore(Surface) override {
        video_->restoreTextures();
        return kDeviceOk;
    }

private:
    void shownChanged(PixelRect rect) override { video_->show(shown_, rect); }

    std::shared_ptr<SdlVideo> video_;
};

}  // namespace

std::unique_ptr<AcceleratedDevice> makeSdlSurfaces(std::shared_ptr<SdlVideo> video,
                                                   std::int32_t desktopBitsPerPixel) {
    return std::make_unique<SdlSurfaces>(std::move(video), desktopBitsPerPixel);
}

}  // namespace korvex::platform
