#pragma once
// The accelerated display device (the DirectDraw class): a device object, a
// cooperative level (normal, or exclusive full screen), a display mode, a
// primary surface that is either a flipping chain with one back buffer or a
// plain surface with a separate off-screen back surface, an 8-bit palette
// and the transfer of the screen's picture into the back surface with a
// flip or a blit to the window.
//
// The screen's pixels stay in the caller's memory: flip() and blit() take
// the picture and move it into the back surface first, then show it. The
// surface layouts, their loss and restoration, and every failure are kept so
// that the display's rules can act on them as they would on the hardware.
//
// Results: 0 is success; any other value is the device's error code, which
// the caller shows in its messages. No operation throws.
//
// Ownership: the Platform owns the device for the whole run; surfaces live
// from their creation to releaseSurfaces() or the device's end; pictures are
// borrowed for the duration of a call. Main thread only. Nothing works
// before create() succeeded.
#include <array>
#include <cstdint>

#include "platform/presenter.h"

namespace korvex::platform {

using DeviceResult = std::uint32_t;

constexpr DeviceResult kDeviceOk = 0;
// The codes the display's rules tell apart.
constexpr DeviceResult kDeviceUnsupported = 0x80004001;  // the operation is not supported
constexpr DeviceResult kDeviceFailed = 0x80004005;       // anything else that went wrong
constexpr DeviceResult kDeviceNoInterface = 0x80004002;  // the device is too old
constexpr DeviceResult kDeviceSurfaceLost = 0x887601C2;
constexpr DeviceResult kDeviceInvalidMode = 0x88760078;   // no such display mode
constexpr DeviceResult kDeviceNotExclusive = 0x887600E1;  // flipping needs exclusive full screen

enum class Surface { primary, back };

// The pixel layout of a surface.
struct SurfaceFormat {
    std::int32_t bitsPerPixel = 32;
    std::uint32_t redMask = 0xFF0000, greenMask = 0x00FF00, blueMask = 0x0000FF;
};

class AcceleratedDevice {
public:
    virtual ~AcceleratedDevice() = default;

    // --- The device ---
    // Makes the device object for the default display driver.
    virtual DeviceResult create() = 0;
    // Asks the device for the interface version the display needs.
    virtual DeviceResult queryInterface() = 0;
    // Normal (shares the desktop with other windows) or exclusive full screen.
    virtual DeviceResult setCooperativeLevel(bool exclusiveFullScreen) = 0;
    // The display mode of exclusive full screen: the screen's size and depth.
    virtual DeviceResult setDisplayMode(std::int32_t width, std::int32_t height,
                                        std::int32_t bitsPerPixel) = 0;
    virtual DeviceResult restoreDisplayMode() = 0;
    // Shows page flips at the display's vertical retrace (vsync) or at once.
    virtual void setVsync(bool wait) = 0;

    // --- Surfaces ---
    // The flipping chain: a primary surface with one attached back buffer.
    virtual DeviceResult createFlippingPrimary() = 0;
    // Takes the flipping chain's back buffer as the back surface.
    virtual DeviceResult attachBackBuffer() = 0;
    // A plain primary surface (the window's place on the display).
    virtual DeviceResult createPrimary() = 0;
    // An off-screen back surface of the given size, in system memory or in
    // video memory.
    virtual DeviceResult createBackSurface(std::int32_t width, std::int32_t height,
                                           bool systemMemory) = 0;
    // Releases the primary surface and the back surface (a flipping chain's
    // back buffer goes with its primary).
    virtual void releaseSurfaces() = 0;
    virtual bool hasSurface(Surface surface) const = 0;
    // True when the primary is a flipping chain.
    virtual bool isFlipping() const = 0;
    // Fills a surface with black (a colour-fill blit).
    virtual void fillBlack(Surface surface) = 0;
    // The back surface's pixel layout.
    virtual SurfaceFormat backFormat() const = 0;

    // --- Every frame ---
    // A blit into the surface, or the primary's last flip, is still in progress.
    virtual bool isBusy(Surface surface) const = 0;
    // The surface's memory was taken away (a mode change by another
    // program, a lost device); restore() gets it back.
    virtual bool isLost(Surface surface) const = 0;
    virtual DeviceResult restore(Surface surface) = 0;
    // The 8-bit palette: created once, attached to the primary, then set.
    virtual DeviceResult createPalette() = 0;
    virtual DeviceResult attachPalette() = 0;
    virtual DeviceResult setPalette(const std::array<std::uint32_t, 256>& colours) = 0;
    // Moves the whole picture into the back buffer and flips the chain,
    // waiting until the flip is accepted. 8-bit pictures go through the palette.
    virtual DeviceResult flip(const DibPicture& picture) = 0;
    // Moves `rect` of the picture into the back surface and blits it to the
    // same place of the window's client area.
    virtual DeviceResult blit(const DibPicture& picture, PixelRect rect) = 0;
    // Makes the surface the desktop shows the primary, so that other
    // windows (boxes, menus) are visible over a flipping display.
    virtual void flipToGdiSurface() = 0;

    // What the window shows now, as Presenter::shown().
    virtual const RgbImage& shown() const = 0;
};

}  // namespace korvex::platform
