// Windows bitmaps into frames of every depth.
#include <algorithm>
#include <optional>
#include <vector>

#include "graphics/frame.h"
#include "graphics/pictures/bmp_reader.h"
#include "graphics/pictures/picture_draw.h"
#include "graphics/pictures/placement.h"

namespace korvex {
namespace {

// The rule for 16, 24 and 32-bit pictures in a frame of 16, 24 or 32 bits.
ColourRule colourRule(int pictureBits, int frameBits, const PictureParameters& p) {
    if (pictureBits == 16) return ColourRule::plain;
    if (pictureBits == 24) return ColourRule::blueKeyed;
    // Must come before the test for equal values below: 255 and 255 are equal too, and in a 32-bit
    // frame would otherwise give plain placement.
    const bool bothKey = p.paletteFirst == 255 && p.paletteCount == 255;
    if (bothKey) return ColourRule::alphaKeyed;
    if (frameBits == 16) return ColourRule::dithered;
    if (frameBits == 32 && p.paletteFirst == p.paletteCount) return ColourRule::plain;
    return ColourRule::blended;
}

// Colours of a 16, 24 or 32-bit stored row; 16-bit channels widened by 3 bits.
void toColours(const std::uint8_t* bytes, int bits, std::int32_t count, std::uint32_t* out) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (bits == 16) {
            const std::uint32_t w = std::uint32_t(bytes[2 * i]) | std::uint32_t(bytes[2 * i + 1])
                                                                      << 8;
            // The top bit of w is dropped and the low three bits of each channel stay 0, so 0x7FFF
            // becomes 0xF8F8F8 rather than full white.
            out[i] = ((w >> 10) & 31) << 19 | ((w >> 5) & 31) << 11 | (w & 31) << 3;
        } else if (bits == 24) {
            const std::uint8_t* p = bytes + 3 * i;
            out[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
        } else {
            const std::uint8_t* p = bytes + 4 * i;
            out[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                     std::uint32_t(p[3]) << 24;
        }
    }
}

}  // namespace

// Clips the picture to the frame, then takes the visible rows one by one straight from the file,
// so a file cut short still gives the rows and part rows it holds.
void drawBmp(Graphics& graphics, Frame& frame, std::span<const std::uint8_t> file,
             const PictureParameters& parameters) {
    const std::optional<BmpHeader> header = readBmpHeader(file);
    if (!header) return;
    const int bits = header->bitsPerPixel;
    // Done before the lock and the clipping, so an 8-bit picture hands over its palette even when
    // no pixel of it turns out to be visible.
    if (bits == 8) setPicturePalette(graphics, frame, header->palette);
    const bool frame8 = frame.bitsPerPixel == 8;
    if (frame8 && (bits == 16 || bits == 32)) return;

    FrameLock lock(frame);
    if (!lock) return;
    const VisiblePart v =
        visiblePart(frame, parameters.x, parameters.y, header->width, header->height);
    if (v.empty()) return;
    const ColourRule rule = colourRule(bits, frame.bitsPerPixel, parameters);
    // One buffer of the visible width serves all rows; 8-bit pictures are placed from the file's
    // bytes and need none.
    std::vector<std::uint32_t> colours(bits == 8 ? 0 : std::size_t(v.right - v.left));
    std::int32_t drawnBottom = v.top;  // rows below the file's end are not drawn

    for (std::int32_t r = v.top; r < v.bottom; ++r) {
        const std::span<const std::uint8_t> row = bmpRow(file, *header, r);
        const std::int32_t frameX = std::int32_t(parameters.x + v.left);
        const std::int32_t frameY = std::int32_t(parameters.y + r);
        // Whole pixels the file still holds from the first visible one on.
        const std::int64_t stride = frame8 && bits == 24 ? 1 : bits / 8;
        const std::int64_t first = std::int64_t(v.left) * (bits / 8);
        // With 24 bits and v.left = 10, first is 30; a row cut to 50 bytes then holds (50 - 30) /
        // 3 = 6 whole pixels, or 20 in an 8-bit frame, where each byte counts as a pixel. Row
        // padding may be counted too, but the minimum below limits the result to the visible
        // width.
        const std::int64_t held =
            std::int64_t(row.size()) > first ? (std::int64_t(row.size()) - first) / stride : 0;
        const std::int32_t count = std::int32_t(std::min<std::int64_t>(v.right - v.left, held));
        // Goes on instead of stopping: rows are stored bottom first, so a short file lacks the top
        // rows of the picture while lower ones may still be complete.
        if (count <= 0) continue;
        drawnBottom = r + 1;
        const std::uint8_t* start = row.data() + first;
        if (frame8) {  // 8-bit indices, or 24-bit bytes taken one per pixel
            placeIndices(graphics, frame, frameX, frameY, start, count, v.left, r,
                         bits == 8 ? IndexSkip::blueEntry : IndexSkip::byteFF);
        } else if (bits == 8) {
            placePaletteColours(frame, frameX, frameY, start, count);
        } else {
            toColours(start, bits, count, colours.data());
            placeColours(frame, rule, frameX, frameY, colours.data(), count, v.left, r);
        }
    }
    markPictureDirty(graphics, frame, parameters.x, parameters.y, v.left, v.right, v.top,
                     drawnBottom);
}

}  // namespace korvex
