// ripple: B inside a circle around the rectangle's centre, A outside, the
// soft edge rippled by a cosine; each row is walked from the centre column
// outwards with an incremental circle, one radius step at most per pixel.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "graphics/effect_area.h"
#include "graphics/graphics.h"
#include "graphics/pixel_memory.h"
#include "graphics/pixels.h"
#include "graphics/transitions.h"

namespace korvex {
namespace {

// C[k] = trunc(cos(k x 6.283 / wavelength) x 64) for k = 0 .. wavelength - 1,
// kept as a table that runs on for `extra` entries past the wavelength
// (C[k mod wavelength]), unless the wavelength is too long for one.
class RippleCosine {
public:
    RippleCosine(std::int32_t wavelength, std::int64_t extra) : wavelength_(wavelength) {
        if (wavelength <= kLongestTable) {
            table_.resize(static_cast<std::size_t>(wavelength + extra));
            for (std::int32_t k = 0; k < wavelength; ++k)
                table_[static_cast<std::size_t>(k)] = compute(k);
            for (std::size_t k = static_cast<std::size_t>(wavelength); k < table_.size(); ++k)
                table_[k] = table_[k - static_cast<std::size_t>(wavelength)];
        }
    }
    std::int64_t wavelength() const { return wavelength_; }
    std::int32_t operator[](std::int64_t k) const {
        return table_.empty() ? compute(k) : table_[static_cast<std::size_t>(k)];
    }
    // C[(first + s) mod wavelength] for s = 0 .. count - 1 (count <= extra),
    // in the table or written into `scratch`.
    const std::int32_t* from(std::int64_t first, std::int64_t count,
                             std::vector<std::int32_t>& scratch) const {
        if (!table_.empty()) return &table_[static_cast<std::size_t>(first)];
        scratch.resize(static_cast<std::size_t>(count));
        for (std::int64_t s = 0; s < count; ++s)
            scratch[static_cast<std::size_t>(s)] = compute((first + s) % wavelength_);
        return scratch.data();
    }

private:
    static constexpr std::int32_t kLongestTable = 1 << 16;
    std::int32_t compute(std::int64_t k) const {
        return static_cast<std::int32_t>(std::cos(static_cast<double>(k) * 6.283 / wavelength_) *
                                         64);
    }
    std::int64_t wavelength_;
    std::vector<std::int32_t> table_;
};

struct RippleShape {
    std::int64_t w, h;
    std::int32_t band, position;
};

std::int64_t rowBase(const RippleShape& s, std::int64_t dy) {
    return s.position - dy * 255 / s.band;
}
std::int64_t firstCosine(const RippleShape& s, std::int64_t lambda, std::int64_t dy) {
    return ((dy - s.position) % lambda + lambda) % lambda;
}

// How many pixels on each side of row dy's centre may show anything but A.
// A weight is at most C[k] + base - step s <= 64 + base - step s after s
// radius steps, below 1 once s >= first = (base + 63) div step + 1; and the
// steps taken by pixel i (counted in closed form, see rippleWeights) reach
// first when i^2 >= (first - 1 + dy)^2 - dy^2 + 2 dy. The steps never fall
// as i grows, so every pixel from there outwards is A's.
std::int64_t pixelsBeforeOnlyA(std::int64_t half, std::int64_t dy, std::int64_t base,
                               std::int64_t step) {
    if (base + 64 < 1) return 0;
    if (step <= 0) return half;
    std::int64_t q = (base + 63) / step + dy;  // first - 1 + dy
    if (q >= (std::int64_t{1} << 31)) return half;
    std::int64_t bound = (q - dy) * (q + dy) + 2 * dy;
    if (bound <= 0) return 0;
    // The least i with i^2 >= bound.
    auto i = static_cast<std::int64_t>(std::sqrt(static_cast<double>(bound)));
    while (i * i < bound)
        ++i;
    while (i > 0 && (i - 1) * (i - 1) >= bound)
        --i;
    return std::min(i, half);
}

// The walk of the colour path: calls each(i, v) for i = 0 .. w div 2 - 1 of
// row j, v being the weight of the pixels at columns w div 2 + i and
// w div 2 - 1 - i; base is recomputed from the radius steps taken instead
// of being lowered by 255 div band at each (the rows of equal depths go
// through EffectKernels::rippleWeights).
template <class Each>
void walkColourRow(const RippleCosine& cosine, const RippleShape& s, std::int64_t j, Each each) {
    std::int64_t dy = std::llabs(j - s.h / 2);
    std::int64_t lambda = cosine.wavelength();
    std::int64_t base = rowBase(s, dy);
    std::int64_t k = firstCosine(s, lambda, dy);
    std::int64_t acc = 1, r2 = 2 * dy, steps = 0;
    for (std::int64_t i = 0; i < s.w / 2; ++i) {
        acc += 2 * i - 1;
        if (acc > r2 - 1) {
            acc += 1 - r2;
            r2 += 2;
            ++steps;
            base = s.position - (dy + steps) * 255 / s.band;
            if (++k == lambda) k = 0;
        }
        each(i, cosine[k] + base);
    }
}

// Frames of different depths (or 8 bits): colours through getPixel and putPixel.
void rippleColours(Graphics& graphics, Frame& destination, const FramePlace& to,
                   const FramePlace& a, const FramePlace& b, const RippleCosine& cosine,
                   const RippleShape& shape) {
    for (std::int64_t j = 0; j < shape.h; ++j) {
        walkColourRow(cosine, shape, j, [&](std::int64_t i, std::int64_t v) {
            for (std::int64_t col : {shape.w / 2 + i, shape.w / 2 - 1 - i}) {
                std::uint32_t ca = colourAt(*a.frame, a.x + col, a.y + j);
                std::uint32_t cb = colourAt(*b.frame, b.x + col, b.y + j);
                std::uint32_t out = v < 1 ? ca : cb;
                if (v >= 1 && v < 255) {
                    auto wb = static_cast<std::uint32_t>(v);
                    out = 0;
                    for (int pos = 0; pos <= 16; pos += 8) {
                        out |= ((channel(cb, pos) * wb + channel(ca, pos) * (256 - wb)) >> 8)
                               << pos;
                    }
                }
                drawColourAt(graphics, destination, to.x + col, to.y + j, out);
            }
        });
    }
}

}  // namespace

void ripple(Graphics& graphics, Frame& destination, std::int32_t dx, std::int32_t dy,
            const Frame& a, std::int32_t ax, std::int32_t ay, const Frame& b, std::int32_t bx,
            std::int32_t by, std::int32_t w, std::int32_t h, std::int32_t wavelength,
            std::int32_t band, std::int32_t position) {
    if (wavelength <= 0 || band <= 0) return;
    std::array<FramePlace, 3> places{{{&destination, dx, dy}, {&a, ax, ay}, {&b, bx, by}}};
    runEffect(graphics, destination, places, {w, h}, [&](EffectSize size) {
        const FramePlace &to = places[0], &fromA = places[1], &fromB = places[2];
        RippleCosine cosine(wavelength, size.w / 2 + 1);
        RippleShape shape{size.w, size.h, band, position};
        if (destination.bitsPerPixel == 8 || !sameLayout(destination, a) ||
            !sameLayout(destination, b)) {
            rippleColours(graphics, destination, to, fromA, fromB, cosine, shape);
            return;
        }
        PixelLayout layout = layoutOf(destination);
        std::int64_t half = size.w / 2;
        // Rows as far above the centre row as below it share their weights.
        // Where a source is the destination at another place, pixels are
        // drawn one at a time in the walk's order, from the centre outwards.
        bool inOrder = readsOwnOutput(to, fromA, size) || readsOwnOutput(to, fromB, size);
        const EffectKernels& k = inOrder ? portableEffectKernels() : *graphics.effectKernels;
        std::vector<std::int32_t> weights(static_cast<std::size_t>(2 * half)), scratch;
        std::int64_t centre = size.h / 2, step = 255 / band;
        auto rowWeights = [&](std::int64_t dy) {
            const std::int32_t* c =
                cosine.from(firstCosine(shape, wavelength, dy), half + 1, scratch);
            k.rippleWeights(weights.data(), static_cast<std::int32_t>(half), dy, c,
                            rowBase(shape, dy), step);
        };
        if (inOrder) {
            for (std::int64_t j = 0; j < size.h; ++j) {
                rowWeights(std::llabs(j - centre));
                for (std::int64_t i = 0; i < half; ++i) {
                    for (std::int64_t col : {half + i, half - 1 - i}) {
                        k.rippleBlend(rowOf(to, col, j), rowOf(fromA, col, j), rowOf(fromB, col, j),
                                      &weights[static_cast<std::size_t>(col)], 1, layout);
                    }
                }
            }
            return;
        }
        // Only the pixels about the centre that may show B are weighed and
        // blended; those outside them take A's pixels as they are.
        auto bytes = static_cast<std::size_t>(layout.bytes);
        for (std::int64_t dy = 0; dy <= std::max(centre, size.h - 1 - centre); ++dy) {
            std::int64_t inner = pixelsBeforeOnlyA(half, dy, rowBase(shape, dy), step);
            std::int64_t outer = half - inner;
            if (inner > 0) {
                const std::int32_t* c =
                    cosine.from(firstCosine(shape, wavelength, dy), inner + 1, scratch);
                k.rippleWeights(weights.data() + outer, static_cast<std::int32_t>(inner), dy, c,
                                rowBase(shape, dy), step);
            }
            const std::int64_t rows[2] = {centre - dy, centre + dy};
            for (std::int64_t j : std::span(rows, dy == 0 ? 1 : 2)) {
                if (j < 0 || j >= size.h) continue;
                std::uint8_t* d = rowOf(to, 0, j);
                const std::uint8_t* ra = rowOf(fromA, 0, j);
                if (d != ra && outer > 0) {
                    auto side = static_cast<std::size_t>(outer) * bytes;
                    std::memcpy(d, ra, side);
                    std::memcpy(d + (half + inner) * layout.bytes,
                                ra + (half + inner) * layout.bytes, side);
                }
                k.rippleBlend(d + outer * layout.bytes, ra + outer * layout.bytes,
                              rowOf(fromB, outer, j), weights.data() + outer,
                              static_cast<std::int32_t>(2 * inner), layout);
            }
        }
    });
}

}  // namespace korvex
