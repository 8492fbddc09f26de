/*
 * Puts rows or single pixels of decoded pictures into a frame's memory, converting to the frame's
 * depth and applying a rule for transparency. A caller first clips with visiblePart, because the
 * row functions check nothing but an empty count before they write. True-colour rows go from
 * placeColours through placeRow, which either runs a loop made for the rule or hands each pixel to
 * placeOne; placeColour reaches placeOne directly with a dither state its caller keeps. Palette
 * indices take their own paths: placeIndices stores bytes, and placePaletteColours looks colours
 * up in the frame's palette.
 */
#include "graphics/pictures/placement.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"

namespace korvex {
namespace {

// A colour written as it is: a 32-bit frame receives the whole value.
template <int Depth>
void write(const Frame& frame, std::uint8_t* p, std::uint32_t colour) {
    if constexpr (Depth == 8) {
        *p = static_cast<std::uint8_t>(colour);
    } else if constexpr (Depth == 16) {
        store16(p, frame.colourToPixel(colour));
    } else if constexpr (Depth == 24) {
        p[0] = static_cast<std::uint8_t>(colour);
        p[1] = static_cast<std::uint8_t>(colour >> 8);
        p[2] = static_cast<std::uint8_t>(colour >> 16);
    } else {
        store32(p, colour);
    }
}

// The colour of every 16-bit pixel value of a frame's pixel format, as
// pixelToColour gives it (primary colours exact): one look-up instead of a
// search of the primaries. Built once for each format met.
using Colours16 = std::array<std::uint32_t, 65536>;
const Colours16& coloursOf16(const Frame& frame) {
    struct Format {
        std::uint32_t masks[3];
        std::int32_t shifts[3];
        bool operator==(const Format&) const = default;
    };
    // Each table is held by pointer, so a reference returned earlier stays valid when a new format
    // makes the vector grow and move its elements. A table takes 256 KiB and is kept until the
    // program ends.
    static std::vector<std::pair<Format, std::unique_ptr<Colours16>>> tables;
    const Format format{{frame.redMask, frame.greenMask, frame.blueMask},
                        {frame.redShift, frame.greenShift, frame.blueShift}};
    for (const auto& [known, table] : tables) {
        if (known == format) return *table;
    }
    auto table = std::make_unique<Colours16>();
    // The counter is wider than 16 bits because it has to reach 65536 to end the loop.
    for (std::uint32_t pixel = 0; pixel < 65536; ++pixel)
        (*table)[pixel] = frame.pixelToColour(pixel);
    tables.emplace_back(format, std::move(table));
    return *tables.back().second;
}

// The frame pixel as a colour (16 bits: primary colours exact, through the
// format's table).
template <int Depth>
std::uint32_t read(const Frame& frame, const std::uint8_t* p, const Colours16* colours16) {
    if constexpr (Depth == 8) {
        // An 8-bit pixel comes back as its bare index with no palette look-up, matching write,
        // which stores the low byte.
        return *p;
    } else if constexpr (Depth == 16) {
        // Without a table the pixel is converted directly, with the same result; placeColour works
        // this way for its single pixels.
        return colours16 ? (*colours16)[load16(p)] : frame.pixelToColour(load16(p));
    } else if constexpr (Depth == 24) {
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    } else {
        return load32(p);
    }
}

// Each channel (frame x (65535 - w) + picture x w) / 65536 with w = alpha x 257.
std::uint32_t blend(std::uint32_t frameColour, std::uint32_t colour, std::uint32_t alpha) {
    // Multiplying by 257 stretches alpha 0..255 to exactly 0..65535. With frame 100, picture 200
    // and alpha 128, w is 32896 and the sum 100 x 32639 + 200 x 32896 = 9843100, which gives 150.
    // The largest sum, 255 x 65535, fits 32 bits. The result's top byte is 0.
    const std::uint32_t w = alpha * 257;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        out |= ((channel(frameColour, shift) * (65535 - w) + channel(colour, shift) * w) >> 16)
               << shift;
    }
    return out;
}

// One step per channel towards the other side: parity 0 takes red and blue
// down and green up, parity 1 the reverse; no channel leaves 0..255.
std::uint32_t nudge(std::uint32_t colour, int parity) {
    // Channels already at their limit stay there: 0x0010FF with parity 0 becomes 0x0011FE, its red
    // remaining 0.
    std::uint32_t red = channel(colour, 16), green = channel(colour, 8), blue = channel(colour, 0);
    if (parity == 0) {
        if (red > 0) --red;
        if (blue > 0) --blue;
        if (green < 255) ++green;
    } else {
        if (red < 255) ++red;
        if (blue < 255) ++blue;
        if (green > 0) --green;
    }
    return red << 16 | green << 8 | blue;
}

// The colour alpha-keyed placement writes.
std::uint32_t alphaKeyed(std::uint32_t colour, std::int32_t column, std::int32_t row) {
    const std::uint32_t alpha = colour >> 24;
    // Alpha below 64 is keyed everywhere, 64 to 191 only where column and row are both odd (one
    // pixel in four), and 192 upwards nowhere. The pattern follows the column and row passed in,
    // not the frame position.
    const bool key = alpha < 64 || (alpha < 192 && (column & 1) && (row & 1));
    return key ? kAlphaKeyColour : colour;
}

// The one-pixel rule: the reference of the row sweeps below.
template <int Depth>
void placeOne(const Frame& frame, ColourRule rule, std::uint8_t* p, std::uint32_t colour,
              std::int32_t column, std::int32_t row, DitherState& dither,
              const Colours16* colours16 = nullptr) {
    const std::uint32_t alpha = colour >> 24;
    switch (rule) {
        case ColourRule::plain: write<Depth>(frame, p, colour); break;
        case ColourRule::blueKeyed:
            if (colour != kUndrawnColour) write<Depth>(frame, p, colour);
            break;
        case ColourRule::alphaKeyed: write<Depth>(frame, p, alphaKeyed(colour, column, row)); break;
        case ColourRule::blended:
            // Full alpha is written directly because blend rounds down: a channel of 255 at alpha
            // 255 would come out as 255 x 65535 / 65536, that is 254. Alpha 0 is left out for the
            // same reason, as it would darken the frame by one step.
            if (alpha == 255) {
                write<Depth>(frame, p, colour);
            } else if (alpha != 0) {
                write<Depth>(frame, p, blend(read<Depth>(frame, p, colours16), colour, alpha));
            }
            break;
        case ColourRule::dithered:
            if (alpha != 0) {
                std::uint32_t c = colour & 0xFFFFFF;
                // Only a change of colour is nudged. The reference keeps the colour from before
                // the nudge, so the following pixels of the same colour compare equal and are
                // written exactly: in A A B, the first A and the B are nudged and the second A is
                // not.
                if (c != dither.reference) {
                    dither.reference = c;
                    c = nudge(c, dither.parity);
                }
                write<Depth>(frame, p, c);
            }
            // The parity flips for transparent pixels too, so it keeps following the position in
            // the row; the reference is left alone by them.
            dither.parity ^= 1;
            break;
    }
}

// A row, one loop per rule; the keyed rules choose each pixel's value
// without a branch (a key writes back what the frame holds), so that the
// loops run on whole vectors.
template <int Depth>
void placeRow(Frame& frame, ColourRule rule, std::uint8_t* p, const std::uint32_t* colours,
              std::int32_t count, std::int32_t column, std::int32_t row) {
    constexpr int bytes = Depth / 8;
    switch (rule) {
        case ColourRule::plain:
            if constexpr (Depth == 32) {
                std::memcpy(p, colours, std::size_t(count) * 4);  // the whole values
            } else {
                for (std::int32_t i = 0; i < count; ++i)
                    write<Depth>(frame, p + i * bytes, colours[i]);
            }
            return;
        case ColourRule::blueKeyed:
            if constexpr (Depth == 32 || Depth == 16) {
                for (std::int32_t i = 0; i < count; ++i) {
                    std::uint8_t* q = p + i * bytes;
                    // Keyed pixels are still stored to, with their old value, so the whole span
                    // must be writable frame memory, not just the pixels that show.
                    const bool key = colours[i] == kUndrawnColour;
                    if constexpr (Depth == 32) {
                        store32(q, key ? load32(q) : colours[i]);
                    } else {
                        store16(q, key ? load16(q) : frame.colourToPixel(colours[i]));
                    }
                }
                return;
            }
            // Depths 8 and 24 have no branch-free form here and use the general loop at the end,
            // as the blended and dithered rules do at each depth.
            break;
        case ColourRule::alphaKeyed:
            for (std::int32_t i = 0; i < count; ++i)
                write<Depth>(frame, p + i * bytes, alphaKeyed(colours[i], column + i, row));
            return;
        default: break;
    }
    // Fetched once for the row, since finding the table means searching the known formats; other
    // rules and depths never read through it.
    const Colours16* colours16 =
        Depth == 16 && rule == ColourRule::blended ? &coloursOf16(frame) : nullptr;
    // Each call starts afresh with reference 0 and the row's parity, so neighbouring rows start
    // with opposite nudges. Splitting a row over two calls restarts the pattern at the second
    // part, and a leading black pixel counts as unchanged.
    DitherState dither{0, row & 1};
    for (std::int32_t i = 0; i < count; ++i, p += bytes) {
        placeOne<Depth>(frame, rule, p, colours[i], column + i, row, dither, colours16);
    }
}

}  // namespace

// The first pixel and the count - 1 pixels to its right must lie inside the frame. A depth other
// than the four listed draws nothing.
void placeColours(Frame& frame, ColourRule rule, std::int32_t frameX, std::int32_t frameY,
                  const std::uint32_t* colours, std::int32_t count, std::int32_t column,
                  std::int32_t row) {
    if (count <= 0) return;
    std::uint8_t* p = frame.pixelAddress(frameX, frameY);
    switch (frame.bitsPerPixel) {
        case 8: placeRow<8>(frame, rule, p, colours, count, column, row); break;
        case 16: placeRow<16>(frame, rule, p, colours, count, column, row); break;
        case 24: placeRow<24>(frame, rule, p, colours, count, column, row); break;
        case 32: placeRow<32>(frame, rule, p, colours, count, column, row); break;
    }
}

// The caller passes the same dither state from pixel to pixel. A position outside the frame
// returns before the state is touched, so it does not flip the parity.
void placeColour(Frame& frame, ColourRule rule, std::int32_t frameX, std::int32_t frameY,
                 std::uint32_t colour, std::int32_t column, std::int32_t row, DitherState& dither) {
    if (!frame.contains(frameX, frameY)) return;
    std::uint8_t* p = frame.pixelAddress(frameX, frameY);
    switch (frame.bitsPerPixel) {
        case 8: placeOne<8>(frame, rule, p, colour, column, row, dither); break;
        case 16: placeOne<16>(frame, rule, p, colour, column, row, dither); break;
        case 24: placeOne<24>(frame, rule, p, colour, column, row, dither); break;
        case 32: placeOne<32>(frame, rule, p, colour, column, row, dither); break;
    }
}

void placeIndices(const Graphics& graphics, Frame& frame, std::int32_t frameX, std::int32_t frameY,
                  const std::uint8_t* indices, std::int32_t count, std::int32_t column,
                  std::int32_t row, IndexSkip skip) {
    if (count <= 0) return;
    std::uint8_t* out = frame.pixelAddress(frameX, frameY);
    // Marked pixels are left out only when freshLoad is 0; otherwise they are drawn like any other
    // index.
    const bool keepMarked = frame.freshLoad == 0;
    const std::int32_t mode = graphics.translucencyMode;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t p = indices[i];
        if (keepMarked &&
            (skip == IndexSkip::blueEntry ? frame.palette[p] == kUndrawnColour : p == 0xFF)) {
            continue;
        }
        // The distance from paletteBase wraps at 256, so the 32 translucent entries may run past
        // the end of the palette: with base 240, index 5 gives t = 21. Index 0 is excluded even
        // when it falls in that range. The test against 32 also bounds the remapTable look-up.
        const std::uint32_t t = (std::uint32_t(p) - std::uint32_t(frame.paletteBase)) & 0xFF;
        const bool translucent = p != 0 && t < 32;
        // Mode 0 stores the remapped index, mode 1 masks it by position, and in other modes
        // translucent indices are stored unchanged.
        if (mode == 0 && translucent) {
            out[i] = frame.remapTable[t];
        } else if (mode == 1 && translucent) {
            out[i] = frame.remapTable[t] & checkerboard(column + i, row);
        } else {
            out[i] = p;
        }
    }
}

void placePaletteColours(Frame& frame, std::int32_t frameX, std::int32_t frameY,
                         const std::uint8_t* indices, std::int32_t count) {
    if (count <= 0) return;
    std::uint8_t* p = frame.pixelAddress(frameX, frameY);
    const int bytes = frame.bytesPerPixel();
    for (std::int32_t i = 0; i < count; ++i, p += bytes) {
        const std::uint32_t colour = frame.palette[indices[i]] & 0xFFFFFF;
        // Unlike in placeIndices, this skip does not depend on freshLoad. The flags byte was
        // masked off above, so it cannot hide a match.
        if (colour == kUndrawnColour) continue;
        switch (frame.bitsPerPixel) {
            case 16: write<16>(frame, p, colour); break;
            case 24:
            case 32: write<24>(frame, p, colour); break;  // the fourth byte stays
        }
    }
}

VisiblePart visiblePart(const Frame& frame, std::int64_t x, std::int64_t y, std::int64_t width,
                        std::int64_t height) {
    VisiblePart v;
    // Besides the empty result, this guards the clamps below, which need a lower bound no greater
    // than the upper one.
    if (!frame.hasPixels() || width <= 0 || height <= 0) return v;
    // The ranges are in picture coordinates, with right and bottom exclusive. A picture 100 wide
    // at x = -10 in a frame 640 wide gives 10 to 100; at x = 700 both ends clamp to 0, an empty
    // range. The 64-bit arithmetic keeps -x and width - x from overflowing for 32-bit positions.
    v.left = std::int32_t(std::clamp<std::int64_t>(-x, 0, width));
    v.right = std::int32_t(std::clamp<std::int64_t>(std::int64_t(frame.width) - x, 0, width));
    v.top = std::int32_t(std::clamp<std::int64_t>(-y, 0, height));
    v.bottom = std::int32_t(std::clamp<std::int64_t>(std::int64_t(frame.height) - y, 0, height));
    return v;
}

}  // namespace korvex
