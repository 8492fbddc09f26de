#pragma once
// Frame: an off-screen picture that scripts address by its number in the
// 512-slot frame table. Every drawing primitive, effect, the text renderer
// and the picture decoders read and write Frames; sprites show rectangles of
// them.
//
// All frames live in plain memory (MemoryFrame): rows are stored bottom-up
// with a stride of exactly width x bytes per pixel, and the pixel block
// starts on a 16-byte boundary inside its allocation. This platform has no
// video-memory surfaces, so a frame is never lost; the bookkeeping of lost
// content (`contentLost`) and of the loaded picture (`pictureName`) is kept
// all the same.
//
// Colour values are 0xAARRGGBB (alpha only where an operation says so; for
// 8-bit frames the low byte is a palette index). Pure green 0x00FF00 is the
// transparent colour of copies and sprites.
//
// A frame that holds no pixels (a size of zero or less, an unsupported depth,
// a failed allocation) cannot be locked, so every drawing into it does
// nothing; its width, height and depth still read back as they were asked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace korvex {

struct Graphics;

constexpr std::int32_t kFrameCount = 512;  // frame numbers 0..511

constexpr std::uint32_t kTransparentColour = 0x00FF00;  // pure green
constexpr std::uint32_t kUndrawnColour = 0x0000FF;      // pure blue

enum class FrameKind : std::int32_t {
    memoryFrame = 0,
    // Surface kinds of a display with video memory; never made here.
    videoSurface = 1,
    systemSurface = 2,
};

// Where make() is asked to put the pixels: 0 video memory, 1 system memory,
// 2 plain memory. Any place gives a MemoryFrame on this platform.
constexpr std::int32_t kPlacePlainMemory = 2;

// The eight primary colours, in the order of Frame::primaryPixels.
constexpr std::array<std::uint32_t, 8> kPrimaryColours = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                                                          0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};

struct Frame {
    // --- The frame record, field by field ---
    std::uint8_t* bits =
        nullptr;  // first pixel byte (16-byte aligned inside block); null: no pixels
    std::unique_ptr<std::uint8_t[]> block;  // the allocation that holds bits
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;  // 8, 16, 24 or 32
    FrameKind kind = FrameKind::memoryFrame;
    std::string pictureName;       // picture last loaded by bmpload; emptied by any drawing
    std::int32_t contentLost = 0;  // 1 after a blank recreation; 0 after any drawing

    // Palettes: per index the bytes blue, green, red, flags (a little-endian
    // 0xFFRRGGBB word with the flags in the top byte), as the system palette.
    std::array<std::uint32_t, 256> palette{};
    std::array<std::uint32_t, 256> paletteSnapshot{};  // system palette when blendTable was built

    // Loader parameters of the last LoadPicture (B, A, C).
    std::int32_t paletteCount = 0;
    std::int32_t paletteFirst = 256;
    std::int32_t freshLoad = 0;
    std::int32_t paletteBase = 0;  // first index of the picture's 32 translucent colours

    // 8-bit translucency: blendTable[k][d] is the index to draw for
    // translucent colour k over destination index d; remapTable[k] the
    // nearest solid system colour of translucent colour k.
    std::array<std::array<std::uint8_t, 256>, 32> blendTable{};
    std::array<std::uint8_t, 32> remapTable{};
    std::int32_t blendTableState = 0;  // 3 when blendTable is current

    // Channel masks inside a pixel, and the right shifts that move a colour
    // value's channel onto its mask (16, 24 and 32 bits; none for 8 bits).
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    std::int32_t redShift = 0, greenShift = 0, blueShift = 0;

    // The pixels of kPrimaryColours, so that pure colours read back exactly.
    std::array<std::uint32_t, 8> primaryPixels{};

    // --- What make() was asked for, so that recreate() can ask again ---
    std::int32_t requestedBitsPerPixel = 0;
    std::int32_t requestedPlace = kPlacePlainMemory;
    std::int64_t countedBytes = 0;  // what make() added to the frame memory counter

    // --- Pixel addressing ---
    std::int32_t bytesPerPixel() const { return bitsPerPixel / 8; }
    std::size_t rowBytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel());
    }
    bool hasPixels() const { return bits != nullptr; }
    // True when (x, y) is a pixel of the frame (never for a frame without pixels).
    bool contains(std::int32_t x, std::int32_t y) const {
        return bits && x >= 0 && y >= 0 && x < width && y < height;
    }
    // Start of row y (bottom-up storage); y must be inside the frame.
    std::uint8_t* row(std::int32_t y) const {
        return bits + static_cast<std::size_t>(height - 1 - y) * rowBytes();
    }
    // Address of pixel (x, y); the point must be inside the frame.
    std::uint8_t* pixelAddress(std::int32_t x, std::int32_t y) const {
        return row(y) + static_cast<std::size_t>(x) * static_cast<std::size_t>(bytesPerPixel());
    }

    // --- Colour encoding (16, 24 and 32 bits) ---
    std::uint32_t colourToPixel(std::uint32_t colour) const {
        return ((colour >> blueShift) & blueMask) | ((colour >> greenShift) & greenMask) |
               ((colour >> redShift) & redMask);
    }
    // Primary colours come back exactly, so that 5-5-5 white reads 0xFFFFFF.
    std::uint32_t pixelToColour(std::uint32_t pixel) const {
        for (std::size_t i = 0; i < primaryPixels.size(); ++i) {
            if (pixel == primaryPixels[i]) return kPrimaryColours[i];
        }
        return ((pixel & blueMask) << blueShift) + ((pixel & greenMask) << greenShift) +
               ((pixel & redMask) << redShift);
    }

    // --- Locking ---
    // Every drawing brackets its pixel work with lock() and unlock() and does
    // nothing when lock() fails, which it does for a frame without pixels.
    bool lock() const { return hasPixels(); }
    void unlock() const {}
};

// Locks a frame for the lifetime of the guard: `FrameLock lock(f); if (!lock) return;`
class FrameLock {
public:
    explicit FrameLock(const Frame& frame) : frame_(frame), locked_(frame.lock()) {}
    ~FrameLock() {
        if (locked_) frame_.unlock();
    }
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;
    explicit operator bool() const { return locked_; }

private:
    const Frame& frame_;
    bool locked_;
};

// The 512 slots; each empty or owning one Frame.
struct FrameTable {
    std::array<std::unique_ptr<Frame>, kFrameCount> slots;

    // The frame in slot n; null when n is outside 0..511 or the slot is empty.
    Frame* get(std::int32_t n) const {
        return n >= 0 && n < kFrameCount ? slots[static_cast<std::size_t>(n)].get() : nullptr;
    }
    // The lowest empty slot, or -1 when all are used.
    std::int32_t lowestFree() const;
};

// --- Frame lifecycle (the frame memory counter lives in Graphics) ---

// A new frame with its pixel memory (pixels not cleared). bitsPerPixel 0
// means graphics.screenDepth; place 0 video, 1 system, 2 plain memory.
std::unique_ptr<Frame> makeFrame(Graphics& graphics, std::int32_t width, std::int32_t height,
                                 std::int32_t bitsPerPixel, std::int32_t place);
// Gives back the pixel memory and subtracts it from the counter; the record stays.
void releaseFrame(Graphics& graphics, Frame& frame);
// release, then obtain the pixel memory again with the same size and request.
void recreateFrame(Graphics& graphics, Frame& frame);
// Recreates the frame blank (colour 0) and sets contentLost.
void restoreFrame(Graphics& graphics, Frame& frame);
// restoreFrame when the frame's surface was lost: never, as frames here have no surface.
void restoreIfLost(Graphics& graphics, Frame& frame);

// Makes a frame in the lowest free slot; its number, or -1 when the table is full.
std::int32_t newFrame(Graphics& graphics, std::int32_t width, std::int32_t height,
                      std::int32_t bitsPerPixel, std::int32_t place);
// Releases and removes the frame in slot n (nothing for an empty or invalid slot).
void destroyFrame(Graphics& graphics, std::int32_t n);

// Widens the screen dirty rectangle by (x, y) when frame is the base frame.
void markDirty(const Graphics& graphics, const Frame& frame, std::int32_t x, std::int32_t y);

// What every drawing operation does to a frame it changed, drawn or not.
inline void markDrawn(Frame& frame) {
    frame.contentLost = 0;
    frame.pictureName.clear();
}

}  // namespace korvex
