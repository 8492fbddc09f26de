/*
 * Computes the transitions and filters one pixel at a time, giving results that a test can compare
 * with another implementation. Several effects pass their rectangles to overArea, which clips them
 * together, runs a lambda per pixel and marks the destination; the others do their own clipping or
 * bounds tests and end with finish. Frames that store pixels alike are often handled through raw
 * values, other pairs through 0xRRGGBB colours, and the two ways may round differently. Those
 * differences are part of the result, so the branches can't be merged.
 */
#include "support/effects_reference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/rect_copies.h"

namespace korvex::reference {
namespace {

using I64 = std::int64_t;

// --- Frames, pixels and colours ---

bool inside(const Frame& f, I64 x, I64 y) {
    // The comparison is made in 64 bits, so a sum of position and offset can be tested before it
    // is narrowed.
    return f.hasPixels() && x >= 0 && y >= 0 && x < f.width && y < f.height;
}

// Assembles the pixel with its first byte lowest, so the 24-bit bytes FF 00 00 read as 0x0000FF,
// blue. There is no bounds check: callers clip first or ask inside.
std::uint32_t raw(const Frame& f, I64 x, I64 y) {
    const std::uint8_t* p =
        f.pixelAddress(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    std::uint32_t v = 0;
    for (int k = 0; k < f.bytesPerPixel(); ++k)
        v |= std::uint32_t{p[k]} << (8 * k);
    return v;
}

void setRaw(Frame& f, I64 x, I64 y, std::uint32_t v) {
    std::uint8_t* p = f.pixelAddress(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    for (int k = 0; k < f.bytesPerPixel(); ++k)
        p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A read outside the frame gives black. Mosaic and displace rely on this, as their source
// positions can leave the clipped area.
std::uint32_t colour(const Frame& f, I64 x, I64 y) {
    return inside(f, x, y) ? getPixel(f, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))
                           : 0;
}
void storeColour(Frame& f, I64 x, I64 y, std::uint32_t c) {
    if (inside(f, x, y))
        putPixelRaw(f, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), c);
}
void drawColour(Graphics& g, Frame& f, I64 x, I64 y, std::uint32_t c) {
    if (inside(f, x, y))
        putPixel(g, f, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), c);
}

I64 red(std::uint32_t c) { return (c >> 16) & 0xFF; }
I64 green(std::uint32_t c) { return (c >> 8) & 0xFF; }
I64 blue(std::uint32_t c) { return c & 0xFF; }
// Each channel is cut to 8 bits, so a value of 256 becomes 0 and can't spill into its neighbour.
std::uint32_t rgb(I64 r, I64 g, I64 b) {
    return static_cast<std::uint32_t>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
}

// The 8-bit value of each channel of a 16-bit pixel through its mask and
// shift (no exact primaries), and the pixel of three such values.
I64 channel16(const Frame& f, std::uint32_t p, int which) {
    std::uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    std::int32_t shifts[3] = {f.redShift, f.greenShift, f.blueShift};
    // The shift is done in 64 bits so that no high bits are lost. In a 5-6-5 frame 0xF800 becomes
    // 0xF80000 and then red 0xF8; full red is thus 248 here, not 255.
    std::uint64_t lifted = std::uint64_t{p & masks[which]} << shifts[which];
    return static_cast<I64>((lifted >> (16 - 8 * which)) & 0xFF);
}
std::uint32_t pixel16(const Frame& f, I64 r, I64 g, I64 b) { return f.colourToPixel(rgb(r, g, b)); }

// Frames that store their pixels alike; the same-depth paths need it.
bool alike(const Frame& a, const Frame& b) {
    // Depth alone is not enough: a 5-5-5 and a 5-6-5 frame both have 16 bits, but the same raw
    // value means different colours in them.
    return a.bitsPerPixel == b.bitsPerPixel && a.redMask == b.redMask &&
           a.greenMask == b.greenMask && a.blueMask == b.blueMask && a.redShift == b.redShift &&
           a.greenShift == b.greenShift && a.blueShift == b.blueShift;
}

// Unlike %, the result lies in 0..m-1 for negative a too: mod(-3, 256) is 253. m must be positive.
I64 mod(I64 a, I64 m) { return ((a % m) + m) % m; }

// --- The common rules ---

struct Place {
    // A frame and the corner of the area in it. In the lists passed around here the destination
    // comes first.
    const Frame* f;
    I64 x, y;
};

// Moving one frame's corner moves them all, so that pixel pairs stay matched: destination x -3,
// source x 5 and width 10 become 0, 8 and 7. The right and bottom edges are cut in a second pass,
// once the corners are final. The size can end at zero or below, and the pixel loops then do
// nothing.
void clip(std::vector<Place>& places, I64& w, I64& h) {
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (places[k].x < 0) {
            I64 by = -places[k].x;
            for (Place& p : places)
                p.x += by;
            w -= by;
        }
        if (places[k].y < 0) {
            I64 by = -places[k].y;
            for (Place& p : places)
                p.y += by;
            h -= by;
        }
    }
    for (const Place& p : places) {
        if (p.x + w > p.f->width) w = p.f->width - p.x;
        if (p.y + h > p.f->height) h = p.f->height - p.y;
    }
}

bool lockable(const std::vector<Place>& places) {
    for (const Place& p : places) {
        if (!p.f->hasPixels()) return false;
    }
    return true;
}

// Keeps corners computed in 64 bits from wrapping when they are narrowed to the 32 bits that marks
// use.
std::int32_t saturate(I64 v) {
    return static_cast<std::int32_t>(std::clamp<I64>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

// Marks the near corner first and then the far one, which lies just past the area. The order
// counts, because the scenes compare their marks as ordered lists.
void finish(const Graphics& g, Frame& destination, I64 x, I64 y, I64 w, I64 h) {
    markDrawn(destination);
    markDirty(g, destination, saturate(x), saturate(y));
    markDirty(g, destination, saturate(x + w), saturate(y + h));
}

// Clips, and calls each(i, j) for every pixel when the frames lock; then finishes.
template <class Each>
void overArea(Graphics& g, Frame& destination, std::vector<Place> places, I64 w, I64 h, Each each) {
    clip(places, w, h);
    if (lockable(places)) {
        for (I64 j = 0; j < h; ++j) {
            for (I64 i = 0; i < w; ++i)
                each(places, i, j);
        }
    }
    finish(g, destination, places[0].x, places[0].y, w, h);
}

// Repeats a 16 by 16 matrix with a different factor per tile. For i 20 and j 5 the entry is 4 + 16
// * 5 = 84 and the factor 2 * 1 + 0 + 1 = 3, so an entry of 100 gives 300 % 256 = 44. The factor
// is odd, so entries that differ modulo 256 still differ afterwards. i and j count from the
// clipped corner, so clipping moves the pattern.
I64 dissolveValue(const Graphics& g, I64 i, I64 j) {
    I64 t = g.ditherMatrix[static_cast<std::size_t>((i % 16) + 16 * (j % 16))];
    return (t * (2 * (i / 16) + 4 * (j / 16) + 1)) % 256;
}

}  // namespace

// --- Transitions ---

void dissolveFill(Graphics& g, Frame& frame, std::int32_t x, std::int32_t y, std::int32_t w,
                  std::int32_t h, std::uint32_t c, std::int32_t low, std::int32_t high) {
    overArea(g, frame, {{&frame, x, y}}, w, h, [&](auto& p, I64 i, I64 j) {
        I64 v = dissolveValue(g, i, j);
        // `high` is excluded, so a step of 0..100 followed by one of 100..256 touches no pixel
        // twice. c is written as a raw pixel and must already be in the frame's format.
        if (low <= v && v < high) setRaw(frame, p[0].x + i, p[0].y + j, c);
    });
}

void dissolveCopy(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
                  std::int32_t h, std::int32_t low, std::int32_t high) {
    overArea(g, destination, {{&destination, dx, dy}, {&source, sx, sy}}, w, h,
             [&](auto& p, I64 i, I64 j) {
                 I64 v = dissolveValue(g, i, j);
                 if (v < low || v >= high) return;
                 I64 tx = p[0].x + i, ty = p[0].y + j, fx = p[1].x + i, fy = p[1].y + j;
                 if (source.bitsPerPixel == destination.bitsPerPixel) {
                     std::uint32_t s = raw(source, fx, fy);
                     // Source pixels equal to the key leave the destination as it is. The whole
                     // raw value is compared, so in a 32-bit frame the top byte counts, while the
                     // mixed-depth branch masks it off.
                     std::uint32_t key =
                         destination.bitsPerPixel == 8 ? 255 : destination.primaryPixels[1];
                     if (s != key) setRaw(destination, tx, ty, s);
                 } else {
                     std::uint32_t s = colour(source, fx, fy);
                     if ((s & 0xFFFFFF) != 0x0000FF) storeColour(destination, tx, ty, s);
                 }
             });
}

void crossfade(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& a,
               std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx, std::int32_t by,
               std::int32_t w, std::int32_t h, std::int32_t level) {
    I64 L = std::clamp(level, 0, 256);
    Place pa{&a, ax, ay}, pb{&b, bx, by};
    // Drawing onto b is turned into drawing onto a by exchanging the two and mirroring the level,
    // 64 becoming 192. From here on the blue test applies to whichever picture ended up second, so
    // in this case to the caller's a.
    if (&destination == &b) {
        std::swap(pa, pb);
        L = 256 - L;
    }
    const Frame& A = *pa.f;
    const Frame& B = *pb.f;
    bool sameDepth =
        destination.bitsPerPixel != 8 && alike(destination, A) && alike(destination, B);
    bool inPlace = &A == &destination;
    bool sixteen = destination.bitsPerPixel == 16;
    overArea(g, destination, {{&destination, dx, dy}, pa, pb}, w, h, [&](auto& p, I64 i, I64 j) {
        I64 tx = p[0].x + i, ty = p[0].y + j;
        I64 axi = p[1].x + i, ayj = p[1].y + j, bxi = p[2].x + i, byj = p[2].y + j;
        if (!sameDepth) {
            std::uint32_t cb = colour(B, bxi, byj);
            if ((cb & 0xFFFFFF) == 0x0000FF) return;
            std::uint32_t ca = colour(A, axi, ayj);
            // The weights add up to 256, so the shift is the whole division: 200 and 100 at level
            // 64 give (200 * 192 + 100 * 64) >> 8 = 175.
            storeColour(destination, tx, ty,
                        rgb((red(ca) * (256 - L) + red(cb) * L) >> 8,
                            (green(ca) * (256 - L) + green(cb) * L) >> 8,
                            (blue(ca) * (256 - L) + blue(cb) * L) >> 8));
            return;
        }
        std::uint32_t pbx = raw(B, bxi, byj);
        bool transparent =
            sixteen ? pbx == destination.primaryPixels[1] : (pbx & 0xFFFFFF) == 0x0000FF;
        if (transparent) return;
        I64 t = g.ditherMatrix[static_cast<std::size_t>((j % 16) * 16 + (i % 16))];
        // Outside mode 2 nothing is mixed: the matrix decides which picture's pixel is shown
        // whole, and a higher level lets more of B through.
        if (g.translucencyMode != 2) {
            if (inPlace) {
                // Pixels left alone already show A. When t equals L, 16 bits take B and the deeper
                // formats keep A.
                if (sixteen ? t <= L : t < L) setRaw(destination, tx, ty, pbx);
            } else {
                // The tie goes the other way than in place: when t equals L, 16 bits show A and
                // the deeper formats B.
                bool showA = sixteen ? L <= t : t > L;
                setRaw(destination, tx, ty, showA ? raw(A, axi, ayj) : pbx);
            }
            return;
        }
        if (inPlace) {
            // The destination still holds picture A, so it is read before the mixed pixel replaces
            // it.
            std::uint32_t d = raw(destination, tx, ty);
            if (sixteen) {
                I64 out[3];
                for (int k = 0; k < 3; ++k) {
                    // Works on 6 bits a channel: 248 over 0 at level 128 is 62 * 128 >> 8 = 31,
                    // stored as 31 << 2 = 124. The separate-source branch below uses 5 bits and a
                    // coarser level, so the two can differ for the same pictures.
                    I64 b6 = channel16(B, pbx, k) >> 2, d6 = channel16(destination, d, k) >> 2;
                    out[k] = ((b6 * L + d6 * (256 - L)) >> 8) << 2;
                }
                setRaw(destination, tx, ty, pixel16(destination, out[0], out[1], out[2]));
            } else {
                setRaw(destination, tx, ty,
                       rgb((red(pbx) * L + red(d) * (256 - L)) >> 8,
                           (green(pbx) * L + green(d) * (256 - L)) >> 8,
                           (blue(pbx) * L + blue(d) * (256 - L)) >> 8));
            }
            return;
        }
        std::uint32_t pax = raw(A, axi, ayj);
        if (sixteen) {
            I64 L8 = L / 8 * 8, out[3];
            for (int k = 0; k < 3; ++k) {
                I64 a5 = channel16(A, pax, k) >> 3, b5 = channel16(B, pbx, k) >> 3;
                // The sign of the difference matters to the rounding. With a5 10, b5 5 and level
                // 100, L8 is 96 and the product -480; dividing gives -1 and a result of 9, where a
                // right shift would give -2 and 8.
                I64 product = L8 * (b5 - a5);
                I64 quotient = product / 256;  // C++ division truncates, as trunc asks
                out[k] = (a5 + quotient) << 3;
            }
            setRaw(destination, tx, ty, pixel16(destination, out[0], out[1], out[2]));
        } else {
            setRaw(destination, tx, ty,
                   rgb((red(pax) * (256 - L) + red(pbx) * L) >> 8,
                       (green(pax) * (256 - L) + green(pbx) * L) >> 8,
                       (blue(pax) * (256 - L) + blue(pbx) * L) >> 8));
        }
    });
}

void maskFade(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& a,
              std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx, std::int32_t by,
              const Frame& mask, std::int32_t mx, std::int32_t my, std::int32_t w, std::int32_t h,
              std::int32_t offset, std::int32_t phase) {
    bool sameDepth =
        destination.bitsPerPixel != 8 && alike(destination, a) && alike(destination, b);
    bool sixteen = destination.bitsPerPixel == 16;
    auto weightAt = [&](const Place& m, I64 i, I64 j) {
        // The first byte of the mask pixel.
        I64 byte = raw(mask, m.x + i, m.y + j) & 0xFF;
        // The sum may leave 0..255 on purpose of the tests below, where 0 or less means all b and
        // 255 or more all a. Byte 200 with phase 100 wraps to 44, and offset -50 makes it -6, so b
        // shows. Offset -255 therefore gives b everywhere and offset 255 gives a.
        return I64{offset} + mod(byte + phase, 256);
    };
    overArea(g, destination, {{&destination, dx, dy}, {&a, ax, ay}, {&b, bx, by}, {&mask, mx, my}},
             w, h, [&](auto& p, I64 i, I64 j) {
                 I64 tx = p[0].x + i, ty = p[0].y + j;
                 I64 axi = p[1].x + i, ayj = p[1].y + j, bxi = p[2].x + i, byj = p[2].y + j;
                 I64 wt = weightAt(p[3], i, j);
                 if (!sameDepth) {
                     std::uint32_t ca = colour(a, axi, ayj), cb = colour(b, bxi, byj);
                     std::uint32_t out = wt <= 0 ? cb : ca;
                     // Only weights strictly between the ends are mixed, here by an exact division
                     // by 255: a 200 over b 0 at weight 51 gives 40.
                     if (wt > 0 && wt < 255) {
                         out = rgb((red(cb) * (255 - wt) + red(ca) * wt) / 255,
                                   (green(cb) * (255 - wt) + green(ca) * wt) / 255,
                                   (blue(cb) * (255 - wt) + blue(ca) * wt) / 255);
                     }
                     storeColour(destination, tx, ty, out);
                     return;
                 }
                 std::uint32_t A = raw(a, axi, ayj), B = raw(b, bxi, byj);
                 if (!sixteen) {
                     if (wt >= 255) {
                         setRaw(destination, tx, ty, A);
                     } else if (wt <= 0) {
                         setRaw(destination, tx, ty, B);
                     } else {
                         // Divides by 256 instead of 255, so the same 200 over 0 at weight 51
                         // gives 10200 >> 8 = 39 here.
                         auto mix = [&](I64 ca, I64 cb) { return cb + (((ca - cb) * wt) >> 8); };
                         setRaw(destination, tx, ty,
                                rgb(mix(red(A), red(B)), mix(green(A), green(B)),
                                    mix(blue(A), blue(B))));
                     }
                     return;
                 }
                 if (g.translucencyMode != 2) {
                     // Forms a 2 by 2 pattern of thresholds, 51 and 204 on even rows, 153 and 102
                     // on odd ones. A weight of 120 exceeds two of the four, so half the pixels
                     // show a.
                     I64 threshold = j % 2 == 0 ? 51 : 153;
                     for (I64 k = 0; k < i; ++k)
                         threshold = 255 - threshold;
                     setRaw(destination, tx, ty, wt > threshold ? A : B);
                     return;
                 }
                 // Without MMX both pixels of a pair take the first one's weight.
                 if (!g.processorHasMmx && i % 2 == 1) wt = weightAt(p[3], i - 1, j);
                 // The weight becomes 0..31 but is divided by 32, so even the highest one stops
                 // short of a: a5 31 over b5 0 gives 31 * 31 / 32 = 30.
                 I64 w5 = std::clamp<I64>(wt, 0, 255) >> 3, out[3];
                 for (int k = 0; k < 3; ++k) {
                     I64 a5 = channel16(a, A, k) >> 3, b5 = channel16(b, B, k) >> 3;
                     out[k] = (b5 + (a5 - b5) * w5 / 32) << 3;
                 }
                 setRaw(destination, tx, ty, pixel16(destination, out[0], out[1], out[2]));
             });
}

void ripple(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& a,
            std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx, std::int32_t by,
            std::int32_t w, std::int32_t h, std::int32_t wavelength, std::int32_t band,
            std::int32_t position) {
    // Both values are divisors below. This exit comes before finish, so nothing is marked either.
    if (wavelength <= 0 || band <= 0) return;
    std::vector<Place> places{{&destination, dx, dy}, {&a, ax, ay}, {&b, bx, by}};
    I64 W = w, H = h;
    clip(places, W, H);
    bool sameDepth =
        destination.bitsPerPixel != 8 && alike(destination, a) && alike(destination, b);
    if (lockable(places) && W > 0 && H > 0) {
        // One period of the wave with height 64, cut toward zero. As 6.283 is just under a full
        // turn, wavelength 4 gives -63 at k 2, not -64; a more exact constant would change the
        // table.
        std::vector<I64> C(static_cast<std::size_t>(wavelength));
        for (I64 k = 0; k < wavelength; ++k) {
            C[static_cast<std::size_t>(k)] =
                static_cast<I64>(std::cos(static_cast<double>(k) * 6.283 / wavelength) * 64);
        }
        I64 step = 255 / band, p = position;
        for (I64 j = 0; j < H; ++j) {
            I64 ady = std::abs(j - H / 2);
            I64 base = p - (ady * 255) / band;
            I64 k = mod(ady - p, wavelength);
            // Follows the distance from the centre without a square root. The odd numbers added to
            // acc sum to i squared, and the distance grows by one whenever acc passes the cost of
            // the next ring. With ady 3 the count n is 1 at i 3 and 2 at i 4, so ady + n reaches
            // 5, as in a 3-4-5 triangle.
            I64 acc = 1, r2 = 2 * ady, n = 0;
            for (I64 i = 0; i < W / 2; ++i) {
                acc += 2 * i - 1;
                if (acc > r2 - 1) {
                    acc += 1 - r2;
                    r2 += 2;
                    base -= step;
                    k = (k + 1) % wavelength;
                    ++n;
                }
                // Derives the slope from the whole distance, whereas the same-depth path subtracts
                // a step that was already truncated. With band 100, ten rings lower the base by 25
                // here but by 20 there.
                if (!sameDepth) base = p - ((ady + n) * 255) / band;
                // The base falls with distance and rises with position, so b spreads outward from
                // the middle while the cosine ripples its edge.
                I64 v = C[static_cast<std::size_t>(k)] + base;
                // The left half mirrors the right. With W 5 the columns are 2, 1, 3 and 0, and the
                // last column keeps its old pixels.
                for (I64 col : {W / 2 + i, W / 2 - 1 - i}) {
                    I64 tx = places[0].x + col, ty = places[0].y + j;
                    I64 axi = places[1].x + col, ayj = places[1].y + j;
                    I64 bxi = places[2].x + col, byj = places[2].y + j;
                    if (sameDepth) {
                        std::uint32_t A = raw(a, axi, ayj), B = raw(b, bxi, byj);
                        if (v < 1) {
                            setRaw(destination, tx, ty, A);
                        } else if (v >= 255) {
                            setRaw(destination, tx, ty, B);
                        } else {
                            std::uint32_t ca = colour(a, axi, ayj), cb = colour(b, bxi, byj);
                            std::uint32_t mixed = rgb((red(cb) * v + red(ca) * (256 - v)) >> 8,
                                                      (green(cb) * v + green(ca) * (256 - v)) >> 8,
                                                      (blue(cb) * v + blue(ca) * (256 - v)) >> 8);
                            setRaw(destination, tx, ty,
                                   destination.bitsPerPixel == 16 ? destination.colourToPixel(mixed)
                                                                  : mixed);
                        }
                    } else {
                        std::uint32_t ca = colour(a, axi, ayj), cb = colour(b, bxi, byj);
                        std::uint32_t out = v < 1 ? ca : cb;
                        if (v >= 1 && v < 255) {
                            out = rgb((red(cb) * v + red(ca) * (256 - v)) >> 8,
                                      (green(cb) * v + green(ca) * (256 - v)) >> 8,
                                      (blue(cb) * v + blue(ca) * (256 - v)) >> 8);
                        }
                        drawColour(g, destination, tx, ty, out);
                    }
                }
            }
        }
    }
    finish(g, destination, places[0].x, places[0].y, W, H);
}

// --- Filters ---

void blur(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& source,
          std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h) {
    std::vector<Place> places{{&destination, dx, dy}, {&source, sx, sy}};
    I64 W = w, H = h;
    clip(places, W, H);
    // An 8-bit frame on either side means nothing is drawn, yet the area is still marked below.
    if (lockable(places) && W > 0 && H > 0 && destination.bitsPerPixel != 8 &&
        source.bitsPerPixel != 8) {
        for (I64 j = 0; j < H; ++j) {
            // The whole source row is read before the destination row is written.
            std::vector<std::uint32_t> row;
            for (I64 i = 0; i < W; ++i)
                row.push_back(colour(source, places[1].x + i, places[1].y + j) & 0xFFFFFF);
            for (I64 i = 0; i < W; ++i) {
                I64 sum[3] = {};
                // The weights rise from 1 to 16 and fall back, 256 in total, so an even row keeps
                // its colour after the shift. Positions past the ends repeat the edge pixel: at i
                // 0 the first pixel alone gets 136 of the 256. Rows never mix.
                for (I64 d = -15; d <= 15; ++d) {
                    std::uint32_t c =
                        row[static_cast<std::size_t>(std::clamp<I64>(i + d, 0, W - 1))];
                    I64 weight = 16 - std::abs(d);
                    sum[0] += weight * red(c);
                    sum[1] += weight * green(c);
                    sum[2] += weight * blue(c);
                }
                storeColour(destination, places[0].x + i, places[0].y + j,
                            rgb(sum[0] >> 8, sum[1] >> 8, sum[2] >> 8));
            }
        }
    }
    finish(g, destination, places[0].x, places[0].y, W, H);
}

void alphaCopy(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy,
               const Frame& source, std::int32_t sx, std::int32_t sy, std::int32_t w,
               std::int32_t h, std::int32_t opacity) {
    I64 o = std::clamp(opacity, 0, 256);
    // The palette fields double as the sign of an alpha channel; the test scenes set both to 0 for
    // it, and 256 and 0 otherwise.
    bool alpha = source.bitsPerPixel == 32 && source.paletteCount == source.paletteFirst;
    std::int32_t depth = destination.bitsPerPixel;
    overArea(g, destination, {{&destination, dx, dy}, {&source, sx, sy}}, w, h,
             [&](auto& p, I64 i, I64 j) {
                 I64 tx = p[0].x + i, ty = p[0].y + j, fx = p[1].x + i, fy = p[1].y + j;
                 if (alpha) {
                     if (depth == 8) return;
                     std::uint32_t s = raw(source, fx, fy);
                     // Nothing above the low 24 bits means alpha 0, so the destination stays.
                     if (s <= 0xFFFFFF) return;
                     I64 sa = s >> 24;
                     // Needs its own path, because the mix divides by 256: 200 over 0 with alpha
                     // 255 would come out as 199.
                     if (o == 256 && sa == 255) {
                         storeColour(destination, tx, ty, s);
                         return;
                     }
                     I64 ea = o == 256 ? sa : (sa * o) >> 8;
                     std::uint32_t d = colour(destination, tx, ty);
                     auto mix = [&](I64 cd, I64 cs) {
                         // Floor rounds negative differences down: from 10 toward 5 with ea 128
                         // the change is -2.5, taken as -3, giving 7. A truncating division would
                         // give 8.
                         return cd + static_cast<I64>(std::floor((cs - cd) * ea / 256.0));
                     };
                     storeColour(
                         destination, tx, ty,
                         rgb(mix(red(d), red(s)), mix(green(d), green(s)), mix(blue(d), blue(s))));
                 } else if (depth == source.bitsPerPixel && (depth == 32 || depth == 24)) {
                     std::uint32_t s = raw(source, fx, fy);
                     // The opacity plays no part between equal 24-bit or 32-bit depths: pixels
                     // other than the key are copied whole.
                     if (s != source.primaryPixels[4]) setRaw(destination, tx, ty, s);
                 } else if (depth == 16 && source.bitsPerPixel == 16) {
                     std::uint32_t s = raw(source, fx, fy);
                     if (s == source.primaryPixels[4]) return;
                     // The source is darkened by the opacity and the destination is not read:
                     // channel 248 at opacity 128 becomes 31 * 128 >> 8 = 15, stored as 120.
                     I64 o8 = o / 8 * 8, out[3];
                     for (int k = 0; k < 3; ++k)
                         out[k] = (((channel16(source, s, k) >> 3) * o8) >> 8) << 3;
                     setRaw(destination, tx, ty, pixel16(destination, out[0], out[1], out[2]));
                 } else {
                     // The opacity travels in the top byte of the colour. Full opacity, 256, falls
                     // off the 32 bits when narrowed and leaves that byte without an addition.
                     std::uint32_t c = colour(source, fx, fy) + static_cast<std::uint32_t>(o << 24);
                     drawColour(g, destination, tx, ty, c);
                 }
             });
}

void stretch(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, std::int32_t dw,
             std::int32_t dh, const Frame& source, std::int32_t sx, std::int32_t sy,
             std::int32_t sw, std::int32_t sh) {
    I64 DX = dx, DW = dw, SX = sx, SW = sw;
    // A mirrored source is turned into a mirrored destination, so that fx only ever moves right.
    // dx 10, dw 20, sx 50, sw -8 become 30, -20, 42 and 8.
    if (SW < 0) {
        DX += DW;
        DW = -DW;
        SX += SW;
        SW = -SW;
    }
    I64 adw = std::abs(DW), adh = std::abs(I64{dh});
    bool same = source.bitsPerPixel == destination.bitsPerPixel && source.bitsPerPixel != 8;
    if (destination.hasPixels() && source.hasPixels()) {
        for (I64 j = 0; j < adh; ++j) {
            I64 ty = dy + (j * dh) / adh, fy = sy + (j * sh) / adh;
            // The starting column decides for the whole row: if it lies outside either frame, the
            // row is skipped, even where later columns would be inside.
            if (!inside(destination, DX, ty) || !inside(source, SX, fy)) continue;
            I64 fx = SX, acc = 0;
            for (I64 i = 0; i < adw; ++i) {
                I64 tx = DW > 0 ? DX + i : DX - i;
                if (inside(destination, tx, ty) && inside(source, fx, fy)) {
                    if (same) {
                        std::uint32_t s = raw(source, fx, fy);
                        if (s != source.primaryPixels[4]) setRaw(destination, tx, ty, s);
                    } else {
                        std::uint32_t c = colour(source, fx, fy);
                        if (c != 0x00FF00) drawColour(g, destination, tx, ty, c);
                    }
                }
                acc += SW;
                // Steps through the source with an error term instead of a division. Two source
                // pixels over four give columns 0, 0, 1, 1; five over two give 0 and 2, the loop
                // running more than once when shrinking.
                while (acc >= adw) {
                    acc -= adw;
                    ++fx;
                }
            }
        }
    }
    // With a negative size the pixels run backwards from the start, so the low corner is computed:
    // DX 30 and DW -20 cover 30 down to 11. The area is marked unclipped.
    finish(g, destination, DW >= 0 ? DX : DX + DW + 1, dh >= 0 ? dy : I64{dy} + dh + 1, adw, adh);
}

void mosaic(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy, const Frame& source,
            std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t size,
            std::int32_t kind) {
    if (size < 2) {
        copy(g, destination, dx, dy, source, sx, sy, w, h);
        return;
    }
    I64 n = size, DX = dx, DY = dy, SX = sx, SY = sy, W = w, H = h;
    // The kinds clip differently: 0 only at the right and bottom, 1 and 3 against the source, and
    // 2 not at all, leaving it to the bounds tests in colour and drawColour.
    if (kind == 0) {
        W = std::min({W, destination.width - DX, source.width - SX});
        H = std::min({H, destination.height - DY, source.height - SY});
    } else if (kind == 1 || kind == 3) {
        // SX is cleared last because the other two need its old value: SX -4 moves DX right by 4
        // and narrows W by 4.
        if (SX < 0) DX -= SX, W += SX, SX = 0;
        if (SY < 0) DY -= SY, H += SY, SY = 0;
        W = std::min(W, source.width - SX);
        H = std::min(H, source.height - SY);
    }
    auto pget = [&](I64 x, I64 y) -> std::uint32_t {
        if (!inside(source, x, y)) return 0xFFFFFFFF;
        // For an 8-bit source this is the palette index, not a colour.
        return source.bitsPerPixel == 8 ? raw(source, x, y) : colour(source, x, y);
    };
    if (destination.hasPixels() && source.hasPixels() && W > 0 && H > 0) {
        if (kind == 0 || kind == 2) {
            for (I64 j = 0; j < H; ++j) {
                for (I64 i = 0; i < W; ++i) {
                    I64 x, y;
                    if (kind == 0) {
                        // Mirrors the columns inside each block: for n 4, columns 0 to 3 read 4,
                        // 3, 2 and 1. The block's first column thus reads one past its end, which
                        // may be black beyond the source.
                        x = (i / n + 1) * n - (i % n);
                        y = (j / n + 1) * n - (j % n);
                    } else {
                        // The diagonals cut each cell into four triangles, each coloured from the
                        // middle of its outer edge. The triangle across that edge uses the same
                        // point, so together they form a diamond. For n 8, i 1 and j 3 fall in the
                        // left triangle and read (0, 4).
                        I64 q = i % n, r = j % n, c = i / n, k = j / n;
                        if (q <= r && q + r < n) {
                            x = c * n, y = k * n + n / 2;
                        } else if (q <= r) {
                            x = c * n + n / 2, y = (k + 1) * n;
                        } else if (q + r < n) {
                            x = c * n + n / 2, y = k * n;
                        } else {
                            x = (c + 1) * n, y = k * n + n / 2;
                        }
                    }
                    drawColour(g, destination, DX + i, DY + j, colour(source, SX + x, SY + y));
                }
            }
        } else if (kind == 1 || kind == 3) {
            // Cells are laid out from the centre, with enough on each side to cover half the
            // height or width. For H 10 and n 4 there are 2 rows a side, with edges at 0, 1, 5, 9
            // and 10 after trimming.
            I64 rows = ((H + 1) / 2 + n - 1) / n, cols = ((W + 1) / 2 + n - 1) / n;
            for (I64 r = 0; r < 2 * rows; ++r) {
                I64 top = std::max<I64>(H / 2 - rows * n + r * n, 0);
                I64 bottom = std::min<I64>(H / 2 - rows * n + r * n + n, H);
                for (I64 c = 0; c < 2 * cols; ++c) {
                    I64 left = std::max<I64>(W / 2 - cols * n + c * n, 0);
                    I64 right = std::min<I64>(W / 2 - cols * n + c * n + n, W);
                    // Skips cells trimmed to nothing, which also keeps the average below from
                    // dividing by zero.
                    if (right <= left || bottom <= top) continue;
                    I64 cw = right - left, ch = bottom - top;
                    std::uint32_t fillColour;
                    if (kind == 1) {
                        fillColour = pget(SX + left + cw / 2, SY + top + ch / 2);
                    } else {
                        I64 sum[3] = {};
                        for (I64 y = top; y < bottom; ++y) {
                            for (I64 x = left; x < right; ++x) {
                                std::uint32_t v = pget(SX + x, SY + y);
                                sum[0] += red(v), sum[1] += green(v), sum[2] += blue(v);
                            }
                        }
                        fillColour =
                            rgb(sum[0] / (cw * ch), sum[1] / (cw * ch), sum[2] / (cw * ch));
                    }
                    fill(g, destination, saturate(DX + left), saturate(DY + top), saturate(cw),
                         saturate(ch), fillColour);
                }
            }
        }
    }
    finish(g, destination, DX, DY, W, H);
}

void displace(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy,
              const Frame& source, std::int32_t sx, std::int32_t sy, const Frame& map,
              std::int32_t mx, std::int32_t my, std::int32_t w, std::int32_t h,
              std::int32_t strength) {
    I64 ox[256], oy[256];
    for (I64 c = 0; c < 256; ++c) {
        // The low four bits of a code are the x offset and the high four the y offset, each
        // centred on 8. With strength 32, code 0x1F gives x 7 * 32 / 16 = 14 and y -14, while 0x88
        // gives no shift.
        ox[c] = ((c & 15) - 8) * strength / 16;
        oy[c] = ((c >> 4) - 8) * strength / 16;
    }
    overArea(g, destination, {{&destination, dx, dy}, {&source, sx, sy}, {&map, mx, my}}, w, h,
             [&](auto& p, I64 i, I64 j) {
                 std::uint32_t m = raw(map, p[2].x + i, p[2].y + j);
                 I64 offsetX, offsetY;
                 if (map.bitsPerPixel == 24) {
                     if (m == 0xFFFFFF) return;
                     offsetX = blue(m);
                     // Red and the upper half of green form a signed 12-bit y offset: red 0xFF
                     // with green 0xF0 is 4095, meaning -1. The x offset is plain blue, so it only
                     // points right, and the strength is not applied to such maps.
                     I64 v = red(m) * 16 + (green(m) >> 4);
                     offsetY = v >= 2048 ? v - 4096 : v;
                 } else {
                     I64 code = m & 0xFF;
                     // Code 0 keeps the destination pixel rather than giving the largest negative
                     // shift.
                     if (code == 0) return;
                     offsetX = ox[code], offsetY = oy[code];
                 }
                 storeColour(destination, p[0].x + i, p[0].y + j,
                             colour(source, p[1].x + i + offsetX, p[1].y + j + offsetY));
             });
}

void subpixelCopy(Graphics& g, Frame& destination, std::int32_t dx, std::int32_t dy,
                  const Frame& source, double sx, double sy, std::int32_t w, std::int32_t h,
                  double gamma) {
    // Leaves before any marking, since neither the floor nor the power below would be usable.
    if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(gamma) || gamma <= 0) return;
    // Floor keeps the fractions in 0..1 for negative positions too: -0.25 splits into -1 and 0.75.
    double X = std::floor(sx), Y = std::floor(sy), fx = sx - X, fy = sy - Y;
    auto whole = [](double v) {
        return static_cast<std::int32_t>(std::clamp<double>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    // Whole positions need no blending and become a plain copy, so gamma has no effect on them.
    if (fx == 0 && fy == 0) {
        copy(g, destination, dx, dy, source, whole(X), whole(Y), w, h);
        return;
    }
    CopyRect r{dx, dy, whole(X), whole(Y), w, h};
    clipCopy(r, destination, source);
    // A blended pixel takes in its right and lower neighbours, so the last source column and row
    // can't be starting points.
    if (r.sx + r.w > source.width - 1) r.w = source.width - 1 - r.sx;
    if (r.sy + r.h > source.height - 1) r.h = source.height - 1 - r.sy;
    if (destination.hasPixels() && source.hasPixels() && !r.empty()) {
        I64 E[256], W[4][256];
        // Bit 0 of k selects the right neighbour and bit 1 the lower one, matching the offsets
        // used when reading; the four weights share out 1.
        double weight[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        for (int v = 0; v < 256; ++v) {
            E[v] = static_cast<I64>(255 * std::pow(v / 255.0, 1 / gamma));
            for (int k = 0; k < 4; ++k)
                W[k][v] = static_cast<I64>(255 * weight[k] * std::pow(v / 255.0, gamma));
        }
        for (I64 j = 0; j < r.h; ++j) {
            for (I64 i = 0; i < r.w; ++i) {
                I64 sum[3] = {};
                for (int k = 0; k < 4; ++k) {
                    if (weight[k] == 0) continue;  // not read
                    std::uint32_t c = colour(source, r.sx + i + (k & 1), r.sy + j + (k >> 1));
                    sum[0] += W[k][red(c)], sum[1] += W[k][green(c)], sum[2] += W[k][blue(c)];
                }
                // E undoes the power that W applied. The cap keeps the sums within its 256
                // entries.
                storeColour(destination, r.dx + i, r.dy + j,
                            rgb(E[std::min<I64>(sum[0], 255)], E[std::min<I64>(sum[1], 255)],
                                E[std::min<I64>(sum[2], 255)]));
            }
        }
    }
    finish(g, destination, r.dx, r.dy, r.w, r.h);
}

}  // namespace korvex::reference
