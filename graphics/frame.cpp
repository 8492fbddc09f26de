#include "graphics/frame.h"

#include <new>

#include "graphics/graphics.h"
#include "graphics/pixels.h"

namespace korvex {
namespace {

// Larger pixel blocks count as failed allocations: no game frame comes near
// it, and a damaged size must not take the machine's memory.
constexpr std::int64_t kMaxBlockBytes = std::int64_t{256} << 20;

bool isPixelDepth(std::int32_t bitsPerPixel) {
    return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

// Masks and shifts of plain memory: 16 bits are always 5-5-5.
void setMemoryMasks(Frame& f) {
    f.redMask = f.greenMask = f.blueMask = 0;
    f.redShift = f.greenShift = f.blueShift = 0;
    if (f.bitsPerPixel == 16) {
        f.redMask = 0x7C00, f.greenMask = 0x03E0, f.blueMask = 0x001F;
        f.redShift = 9, f.greenShift = 6, f.blueShift = 3;
    } else if (f.bitsPerPixel == 24 || f.bitsPerPixel == 32) {
        f.redMask = 0xFF0000, f.greenMask = 0x00FF00, f.blueMask = 0x0000FF;
    }
}

void setPrimaryPixels(Frame& f) {
    if (f.bitsPerPixel == 8) {
        f.primaryPixels = {0xFE, 0x00, 0xFE, 0xFE, 0xFF, 0xFE, 0xFE, 0xFE};
        return;
    }
    for (std::size_t i = 0; i < kPrimaryColours.size(); ++i) {
        f.primaryPixels[i] = f.colourToPixel(kPrimaryColours[i]);
    }
}

// The block: each row rounded down to whole words after adding 3, plus 32
// bytes so that the pixels can start on a 16-byte boundary; -1 when it would
// exceed kMaxBlockBytes. Width and height are positive.
std::int64_t blockBytes(const Frame& f) {
    std::int64_t row = (std::int64_t{f.bitsPerPixel / 8} * f.width + 3) & ~std::int64_t{3};
    if (row > (kMaxBlockBytes - 32) / f.height) return -1;
    return row * f.height + 32;
}

// What the frame memory counter adds for a frame.
std::int64_t countedBytes(const Frame& f) {
    return (std::int64_t{f.bitsPerPixel} + 7) * f.height * f.width / 8;
}

// Obtains plain pixel memory for the record's size and depth. Leaves the
// frame without pixels when the size is empty, the depth unsupported, the
// pixels would count more than bytesLeft or the allocation fails.
void obtainPixels(Frame& f, std::int64_t bytesLeft) {
    f.kind = FrameKind::memoryFrame;
    f.bits = nullptr;
    f.block.reset();
    f.countedBytes = 0;
    setMemoryMasks(f);
    if (f.width > 0 && f.height > 0 && isPixelDepth(f.bitsPerPixel)) {
        std::int64_t bytes = blockBytes(f);
        if (bytes >= 0 && countedBytes(f) <= bytesLeft) {
            // Zeroed, so that a frame's first reads are the same on every run.
            f.block.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]());
        }
        if (f.block) {
            auto address = reinterpret_cast<std::uintptr_t>(f.block.get());
            f.bits = f.block.get() + ((16 - address % 16) % 16);
            f.countedBytes = countedBytes(f);
        }
    }
    setPrimaryPixels(f);
}

void obtainMemory(Graphics& graphics, Frame& f) {
    f.bitsPerPixel = f.requestedBitsPerPixel == 0 ? graphics.screenDepth : f.requestedBitsPerPixel;
    obtainPixels(f, graphics.frameMemoryLimit - graphics.frameMemory);
    f.contentLost = 0;
    f.pictureName.clear();
    graphics.frameMemory += f.countedBytes;
}

}  // namespace

std::int32_t FrameTable::lowestFree() const {
    for (std::int32_t n = 0; n < kFrameCount; ++n) {
        if (!slots[static_cast<std::size_t>(n)]) return n;
    }
    return -1;
}

std::unique_ptr<Frame> makeFrame(Graphics& graphics, std::int32_t width, std::int32_t height,
                                 std::int32_t bitsPerPixel, std::int32_t place) {
    auto frame = std::make_unique<Frame>();
    frame->width = width;
    frame->height = height;
    frame->requestedBitsPerPixel = bitsPerPixel;
    frame->requestedPlace = place;
    frame->paletteFirst = place == kPlacePlainMemory ? 0 : 256;
    frame->paletteCount = 0;
    frame->paletteBase = 0;
    obtainMemory(graphics, *frame);
    return frame;
}

void releaseFrame(Graphics& graphics, Frame& frame) {
    graphics.frameMemory -= frame.countedBytes;
    frame.countedBytes = 0;
    frame.bits = nullptr;
    frame.block.reset();
}

void recreateFrame(Graphics& graphics, Frame& frame) {
    releaseFrame(graphics, frame);
    obtainMemory(graphics, frame);
}

void restoreFrame(Graphics& graphics, Frame& frame) {
    recreateFrame(graphics, frame);
    fill(graphics, frame, 0, 0, frame.width, frame.height, 0);
    frame.contentLost = 1;
}

// Only surfaces can be lost, and every frame here lives in plain memory.
void restoreIfLost(Graphics&, Frame&) {}

std::int32_t newFrame(Graphics& graphics, std::int32_t width, std::int32_t height,
                      std::int32_t bitsPerPixel, std::int32_t place) {
    std::int32_t n = graphics.frames.lowestFree();
    if (n < 0) return -1;
    graphics.frames.slots[static_cast<std::size_t>(n)] =
        makeFrame(graphics, width, height, bitsPerPixel, place);
    return n;
}

void destroyFrame(Graphics& graphics, std::int32_t n) {
    Frame* frame = graphics.frames.get(n);
    if (!frame) return;
    releaseFrame(graphics, *frame);
    graphics.frames.slots[static_cast<std::size_t>(n)].reset();
}

void markDirty(const Graphics& graphics, const Frame& frame, std::int32_t x, std::int32_t y) {
    if (graphics.markScreenDirty && graphics.frames.get(graphics.baseFrame) == &frame) {
        graphics.markScreenDirty(x, y);
    }
}

}  // namespace korvex
