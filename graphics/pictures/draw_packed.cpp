// FC and FD pictures into frames: the whole picture is unpacked into the
// temporary array, then its visible part is placed.
#include <algorithm>

#include "graphics/frame.h"
#include "graphics/graphics.h"
#include "graphics/pictures/fc_decoder.h"
#include "graphics/pictures/fd_decoder.h"
#include "graphics/pictures/picture_draw.h"
#include "graphics/pictures/placement.h"
#include "graphics/pixels.h"

namespace korvex {
namespace {

// The FC placement table for 16, 24 and 32-bit frames.
ColourRule fcRule(const FcHeader& h, int frameBits, const PictureParameters& p) {
    const bool same = p.paletteFirst == p.paletteCount;
    if (!h.differenceRows) {
        if (same)
            return h.alpha && p.paletteFirst == 255 ? ColourRule::alphaKeyed : ColourRule::plain;
        return h.alpha ? ColourRule::blended : ColourRule::blueKeyed;
    }
    if (same) return ColourRule::plain;
    return h.alpha && frameBits == 32 ? ColourRule::blended : ColourRule::blueKeyed;
}

// The 3-3-2 palette that FC pictures with difference rows get in 8-bit
// frames: index bits rrrgggbb, each channel spread over 0..255, flags 1.
void set332Palette(const Graphics& graphics, Frame& frame) {
    std::uint8_t entries[1024];
    for (int i = 0; i < 256; ++i) {
        entries[4 * i + 0] = std::uint8_t((i & 3) * 255 / 3);
        entries[4 * i + 1] = std::uint8_t(((i >> 2) & 7) * 255 / 7);
        entries[4 * i + 2] = std::uint8_t(((i >> 5) & 7) * 255 / 7);
        entries[4 * i + 3] = 1;
    }
    setPicturePalette(graphics, frame, entries);
}

constexpr std::uint8_t index332(std::uint32_t c) {
    return std::uint8_t(((c >> 16) & 0xE0) | ((c >> 11) & 0x1C) | ((c >> 6) & 0x03));
}

// Array row i (0 = bottom) holds decoded colours in columns [0, decodedInRow).
std::int32_t decodedInRow(const PictureArray& a, std::int32_t i) {
    const std::size_t start = std::size_t(i) * std::size_t(a.width);
    if (a.decoded <= start) return 0;
    return std::int32_t(std::min<std::size_t>(a.decoded - start, std::size_t(a.width)));
}

}  // namespace

void drawFc(const BitReaderTables& tables, Graphics& graphics, Frame& frame,
            std::span<const std::uint8_t> file, const PictureParameters& p) {
    const std::optional<FcHeader> header = readFcHeader(file);
    if (!header) return;
    const bool frame8 = frame.bitsPerPixel == 8;
    if (frame8 && !header->differenceRows) return;
    if (frame8) set332Palette(graphics, frame);

    FrameLock lock(frame);
    if (!lock) return;
    const VisiblePart v = visiblePart(frame, p.x, p.y, header->width, header->height);
    if (v.empty()) return;
    const PictureArray array = decodeFc(tables, file);
    if (!array.pixels) return;
    const ColourRule rule = fcRule(*header, frame.bitsPerPixel, p);
    std::int32_t drawnTop = v.bottom;
    for (std::int32_t r = v.bottom - 1; r >= v.top; --r) {
        const std::int32_t i = array.height - 1 - r;  // array row, 0 = bottom
        const std::int32_t count = std::min(v.right, decodedInRow(array, i)) - v.left;
        if (count <= 0) break;
        drawnTop = r;
        const std::uint32_t* colours =
            array.pixels.get() + std::size_t(i) * std::size_t(array.width) + v.left;
        const std::int32_t frameX = std::int32_t(p.x + v.left), frameY = std::int32_t(p.y + r);
        if (frame8) {
            std::uint8_t* out = frame.pixelAddress(frameX, frameY);
            for (std::int32_t c = 0; c < count; ++c) {
                if (rule == ColourRule::blueKeyed && colours[c] == kUndrawnColour) continue;
                out[c] = index332(colours[c]);
            }
        } else {
            placeColours(frame, rule, frameX, frameY, colours, count, v.left, i);
        }
    }
    markPictureDirty(graphics, frame, p.x, p.y, v.left, v.right, drawnTop, v.bottom);
}

void drawFd(const BitReaderTables& tables, Graphics& graphics, Frame& frame,
            std::span<const std::uint8_t> file, const PictureParameters& p) {
    const std::optional<FdHeader> header = readFdHeader(file);
    if (!header) return;

    FrameLock lock(frame);
    if (!lock) return;
    const VisiblePart v = visiblePart(frame, p.x, p.y, header->width, header->height);
    if (v.empty()) return;
    const PictureArray array = decodeFd(tables, file);
    if (!array.pixels) return;
    // putPixel (alpha-aware) for pictures with alpha unless the parameters ask
    // for plain placement; putPixelRaw otherwise, whose per-depth store is
    // plain placement, done a row at a time.
    const bool blend =
        header->alpha && !(p.paletteFirst == p.paletteCount && p.paletteFirst != 255);
    std::int32_t drawnTop = v.bottom;
    for (std::int32_t r = v.bottom - 1; r >= v.top; --r) {
        const std::int32_t i = array.height - 1 - r;
        const std::int32_t end = std::min(v.right, decodedInRow(array, i));
        if (end <= v.left) break;
        drawnTop = r;
        const std::uint32_t* colours =
            array.pixels.get() + std::size_t(i) * std::size_t(array.width);
        const std::int32_t frameY = std::int32_t(p.y + r);
        if (!blend) {
            placeColours(frame, ColourRule::plain, std::int32_t(p.x + v.left), frameY,
                         colours + v.left, end - v.left, v.left, i);
            continue;
        }
        for (std::int32_t c = v.left; c < end; ++c) {
            putPixel(graphics, frame, std::int32_t(p.x + c), frameY, colours[c]);
        }
    }
    // putPixel marks its points; putPixelRaw does not.
    markPictureDirty(graphics, frame, p.x, p.y, v.left, v.right, drawnTop, v.bottom);
}

}  // namespace korvex
