#pragma once
// The row loops of the transitions and of the blur, in sets: one written in
// plain C++ for every processor and faster ones for processors with wider
// vector units. chooseEffectKernels picks the fastest set the processor runs
// once at start-up; every set gives exactly the pixels of the plain one.
//
// Each loop handles n pixels (n >= 0) of rows passed as byte pointers to
// their first pixel; all rows of one call have the layout passed with it
// (bytes per pixel; 16-bit masks, shifts and primary pixels). Pixels
// are handled left to right, each read just before it is written, so that the
// plain set may run over rows that overlap (a frame drawn into itself).
#include <cstdint>

namespace korvex {

struct Frame;

// How the pixels of a 16-, 24- or 32-bit row are laid out.
struct PixelLayout {
    std::int32_t bytes = 4;  // 2, 3 or 4 (1 for the dissolves of 8-bit rows)
    std::uint32_t redMask = 0xFF0000, greenMask = 0x00FF00, blueMask = 0x0000FF;
    std::int32_t redShift = 0, greenShift = 0, blueShift = 0;
    // The pixels of black, blue, red, magenta, green, cyan, yellow, white.
    std::uint32_t primaryPixels[8] = {};
};

// The layout of a frame's pixels.
PixelLayout layoutOf(const Frame& frame);
// True when two frames store their pixels alike (depth, masks and shifts).
bool sameLayout(const Frame& a, const Frame& b);
// True for 16-bit pixels in plain memory stored 5-5-5 with their primary
// pixels, the layout the vector row loops take whole.
bool isPlain555(const PixelLayout& l);

// One row of the dissolve pattern: the value of column i is
// (thresholds[i mod 16] x (2 (i div 16) + rowFactor)) mod 256, and the
// pixels whose value lies in [low, high) are drawn.
struct DissolveRow {
    const std::int32_t* thresholds;  // the 16 dither matrix entries of the row
    std::uint32_t rowFactor;         // 4 (j div 16) + 1 for row j
    std::int32_t low, high;          // clamped to 0..256
};

// Whether column i of the row is drawn. The factors are taken modulo 2^32,
// which keeps their products right modulo 256.
inline bool dissolveDrawn(const DissolveRow& row, std::int64_t i) {
    auto column = static_cast<std::uint32_t>(i);
    std::uint32_t factor = 2 * (column >> 4) + row.rowFactor;
    auto value = static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(row.thresholds[column & 15]) * factor) & 0xFF);
    return row.low <= value && value < row.high;
}

// Where displace reads its pixels: a source frame's pixels (bottom-up rows
// of rowBytes), the position of the row's first pixel, and the offsets of
// the map codes: code c moves across[c & 15] across and down[c >> 4] down.
struct DisplaceSource {
    const std::uint8_t* bits;
    std::int32_t width, height;
    std::int64_t rowBytes;
    std::int64_t x, y;
    const std::int32_t* across;  // 16 entries
    const std::int32_t* down;    // 16 entries
    std::uint32_t keep;          // the bits of a pixel that survive its colour
};

// The 16-bit mask fade: pairs of pixels (columns 2n, 2n + 1) weighted by the
// mask byte of the first, or every pixel by its own.
enum class MaskWeights { pairs, perPixel };

// The blur's rows per call (at most).
constexpr std::int32_t kBlurRowsPerCall = 8;

struct EffectKernels {
    const char* name;

    // Stores `pixel` (its low bytes) where the dissolve value is in range.
    void (*dissolveFill)(std::uint8_t* d, std::int32_t n, std::int32_t bytes,
                         const DissolveRow& row, std::uint32_t pixel);
    // Copies the source pixel where the value is in range, unless it equals `key`.
    void (*dissolveCopy)(std::uint8_t* d, const std::uint8_t* s, std::int32_t n, std::int32_t bytes,
                         const DissolveRow& row, std::uint32_t key);

    // The crossfade blend of a and b at level L (0..256); b transparent
    // (16 bits: the blue pixel; 24 and 32: low 24 bits 0x0000FF) keeps d.
    // 16 bits: a + trunc((L rounded down to a multiple of 8) (b - a) / 256)
    // on 5-bit channels; 24 and 32: (a (256 - L) + b L) >> 8.
    void (*crossfade)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b, std::int32_t n,
                      const PixelLayout& layout, std::int32_t level);
    // The crossfade into A itself: (b L + d (256 - L)) >> 8, on 6-bit
    // channels for 16 bits.
    void (*crossfadeInPlace)(std::uint8_t* d, const std::uint8_t* b, std::int32_t n,
                             const PixelLayout& layout, std::int32_t level);
    // The dithered crossfade with the dither matrix row `thresholds`: a where
    // L <= t (16 bits) or L < t (24, 32), else b; transparent b keeps d.
    void (*crossfadeDither)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                            std::int32_t n, const PixelLayout& layout,
                            const std::int32_t* thresholds, std::int32_t level);
    // The dithered crossfade into A: b where t <= L (16 bits) or t < L.
    void (*crossfadeDitherInPlace)(std::uint8_t* d, const std::uint8_t* b, std::int32_t n,
                                   const PixelLayout& layout, const std::int32_t* thresholds,
                                   std::int32_t level);

    // The mask fade with weight w = offset + ((m + phase) mod 256) of mask
    // byte m (the first byte of each maskStep-byte mask pixel). 24 and 32
    // bits: A where w >= 255, B where w <= 0, else B + ((A - B) w) >> 8 per
    // channel. 16 bits: B + trunc((A - B) w5 / 32) with w5 = clamp(w, 0,
    // 255) >> 3, weighted as `weights` says.
    void (*maskFade)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                     const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n,
                     const PixelLayout& layout, std::int32_t offset, std::int32_t phase,
                     MaskWeights weights);
    // The dithered 16-bit mask fade: A where w is above the threshold, which
    // starts at `threshold` and becomes 255 minus itself after every pixel.
    void (*maskFadeDither)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                           const std::uint8_t* mask, std::int32_t maskStep, std::int32_t n,
                           const PixelLayout& layout, std::int32_t offset, std::int32_t phase,
                           std::int32_t threshold);

    // One row of the displacement by an 8-bit map between frames of one
    // layout: pixel i takes the source pixel at (x + i, y) moved by the
    // offsets of code map[i] (its bits outside `keep` cleared), or 0 when
    // that lies outside the source; code 0 leaves the pixel.
    void (*displace)(std::uint8_t* d, std::int32_t bytes, const std::uint8_t* map, std::int32_t n,
                     const DisplaceSource& source);

    // One row of a stretch between frames of one depth: destination pixel i
    // (the row stepping `step`, +1 or -1, pixels from d) takes source pixel
    // columns[i] of the row s (all inside its `width` pixels) unless that
    // equals `key`.
    void (*stretchRow)(std::uint8_t* d, std::int32_t step, const std::uint8_t* s,
                       std::int32_t width, const std::int32_t* columns, std::int32_t n,
                       std::int32_t bytes, std::uint32_t key);

    // The ripple's blend with a weight per pixel: a where v < 1, b where
    // v >= 255, else (b v + a (256 - v)) >> 8 per channel (16 bits through
    // colours with exact primaries).
    void (*rippleBlend)(std::uint8_t* d, const std::uint8_t* a, const std::uint8_t* b,
                        const std::int32_t* weights, std::int32_t n, const PixelLayout& layout);

    // The weights of one ripple row, dy rows from the centre row, for the
    // 2 x half columns about its centre. Walking outwards from the centre
    // (pixel i = 0 .. half - 1, columns half + i and half - 1 - i), an
    // accumulator that starts at 1 gains 2i - 1 at every pixel and, while it
    // exceeds R2 - 1 (R2 starting at 2 dy), loses R2 - 1 as R2 grows by 2: one
    // radius step, at most one per pixel. With s steps taken so far the
    // weight is cosine[s] + base - step x s, clamped to 0..255; cosine holds
    // half + 1 entries.
    void (*rippleWeights)(std::int32_t* weights, std::int32_t half, std::int64_t dy,
                          const std::int32_t* cosine, std::int64_t base, std::int64_t step);

    // The horizontal tent blur of up to kBlurRowsPerCall rows of n pixels (rows[k] the
    // k-th destination row, from[k] its source row): weights 16 - |k| for
    // k = -15..15 around each pixel, divided by 256, the row's end pixels
    // repeated beyond its ends. The sources must not overlap the destinations.
    void (*blur)(std::uint8_t* const* rows, const PixelLayout& dLayout,
                 const std::uint8_t* const* from, const PixelLayout& sLayout, std::int32_t count,
                 std::int32_t n);
};

// The plain set, for every processor.
const EffectKernels& portableEffectKernels();
// The set for processors with AVX2; null when this build has none.
const EffectKernels* avx2EffectKernels();
// The set for processors with AVX-512 (F, BW, VL); null when this build has none.
const EffectKernels* avx512EffectKernels();
// Every set this build has that this processor runs, the plain one first.
std::int32_t availableEffectKernels(const EffectKernels* sets[], std::int32_t capacity);
// The fastest set this processor runs.
const EffectKernels& chooseEffectKernels();

}  // namespace korvex
