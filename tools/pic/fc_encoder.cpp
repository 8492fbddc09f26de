/*
 * Turns an image into the bytes of an FC file. encodeFc picks plain rows, difference rows or the
 * smaller of the two, and encodeWith builds one complete file for each choice: header, colours,
 * then alpha runs if the image has alpha. writeColours walks the pixels once, bottom row first,
 * and for each position weighs a run of the current colour against the step that bestStep finds.
 * The check byte comes last, because it is computed from the finished file.
 */
#include "tools/pic/fc_encoder.h"

#include "graphics/pictures/fc_decoder.h"
#include "graphics/pictures/picture_kind.h"
#include "tools/pic/alpha_runs.h"
#include "tools/pic/bit_writer.h"

namespace korvex::pic {
namespace {

std::uint32_t channelOf(std::uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// Bits of the three numbers that turn `base` into `target`, channel by channel.
int correctionBits(std::uint32_t base, std::uint32_t target) {
    // Differences wrap at 256: from 0xF0 to 0x05 the low byte is 0x15, so the number is +21 and
    // not -235. The channels must be the ones writeCorrection writes, or the costs compared in
    // bestStep are wrong.
    int total = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        auto d = static_cast<std::int8_t>(channelOf(target, shift) - channelOf(base, shift));
        total += numberBits(signedNumber(d));
    }
    return total;
}
void writeCorrection(BitWriter& out, std::uint32_t base, std::uint32_t target) {
    // Lowest channel first; the order is part of the stream, while correctionBits only needs the
    // same sum.
    for (int shift = 0; shift <= 16; shift += 8) {
        auto d = static_cast<std::int8_t>(channelOf(target, shift) - channelOf(base, shift));
        out.number(signedNumber(d));
    }
}

// Starts as the raw colour, which can code any pixel, so bestStep has an answer even at position
// 0.
struct Choice {
    int step = 4;
    int bits = kStepBits[4] + 24;
};

// The cheapest single-pixel step for position pos.
Choice bestStep(const std::vector<std::uint32_t>& s, std::size_t pos, std::size_t width,
                std::uint32_t absoluteXor) {
    const std::uint32_t target = s[pos];
    // Distances indexed by step number; steps 3, 4 and 5 use no neighbour and hold 0. Rows are
    // stored bottom up, so `width` back is the pixel below, width + 1 below left and width - 1
    // below right.
    const std::size_t back[10] = {width + 1, width,     width - 1, 0,         0,
                                  0,         width + 1, width,     width - 1, 1};
    Choice best;
    auto consider = [&](int step, int bits) {
        // Strictly cheaper, so on a tie the step considered first stays.
        if (bits < best.bits) best = {step, bits};
    };
    for (int step : {0, 1, 2}) {
        std::size_t off = back[step];
        // In a picture one pixel wide, width - 1 is 0 and would name the pixel itself; `off >= 1`
        // rules that out.
        if (off >= 1 && off <= pos && s[pos - off] == target) consider(step, kStepBits[step]);
    }
    for (int step : {6, 7, 8, 9}) {
        std::size_t off = back[step];
        if (off >= 1 && off <= pos) {
            consider(step, kStepBits[step] + correctionBits(s[pos - off], target));
        }
    }
    // Step 5 corrects from a fixed colour. With difference rows an unchanged channel is stored as
    // 0x80, and the xor moves it to 0: 0x82 becomes +2 and 0x7F becomes -1.
    consider(5, kStepBits[5] + correctionBits(0, target ^ absoluteXor));
    return best;
}

// The colour pass over the stored array (alpha bytes 0).
void writeColours(BitWriter& out, const std::vector<std::uint32_t>& s, std::size_t width,
                  bool differenceRows) {
    const std::uint32_t absoluteXor = differenceRows ? 0x808080 : 0;
    // Must equal the table in bestStep, which chose the step by these distances.
    const std::size_t back[10] = {width + 1, width,     width - 1, 0,         0,
                                  0,         width + 1, width,     width - 1, 1};
    // The run colour starts at 0, so a picture whose first stored pixels are 0 can open with a
    // run.
    std::uint32_t current = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t run = 0;
        while (pos + run < s.size() && s[pos + run] == current)
            ++run;
        Choice single = bestStep(s, pos, width, absoluteXor);
        // Two or more pixels go out as a run without comparing costs; a single one does so if that
        // is no dearer than its best step. `current` stays as it is, and the pixel after the run
        // differs from it.
        if (run >= 2 || (run == 1 && kStepBits[3] + numberBits(1) <= single.bits)) {
            out.step(3);
            out.number(std::uint32_t(run));
            pos += run;
            continue;
        }
        const std::uint32_t target = s[pos];
        // Steps 0 to 2 copy a neighbour exactly and carry nothing after the step code.
        out.step(single.step);
        if (single.step == 4) {
            out.bits(target, 24);
        } else if (single.step == 5) {
            writeCorrection(out, 0, target ^ absoluteXor);
        } else if (single.step >= 6) {
            writeCorrection(out, s[pos - back[single.step]], target);
        }
        current = target;
        ++pos;
    }
}

std::vector<std::uint8_t> encodeWith(const Image& image, bool differenceRows) {
    std::vector<std::uint32_t> pixels = bottomUp(image);
    const std::size_t width = std::size_t(image.width);
    std::vector<std::uint32_t> stored(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t p = pixels[i] & 0xFFFFFF;
        if (differenceRows && i >= width) {
            // Subtracts the original pixel below, not its stored difference. The offset 0x80
            // stands for no change: 0x12 above 0x10 is stored as 0x82. The bottom row has nothing
            // below it and keeps its colours.
            std::uint32_t below = pixels[i - width];
            std::uint32_t v = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                v |= ((channelOf(p, shift) - channelOf(below, shift) + 0x80) & 0xFF) << shift;
            }
            p = v;
        }
        stored[i] = p;
    }

    std::vector<std::uint8_t> file = {'F',
                                      'C',
                                      std::uint8_t(image.alpha ? 32 : 24),
                                      std::uint8_t(differenceRows ? 1 : 0),
                                      std::uint8_t(image.width),
                                      std::uint8_t(image.width >> 8),
                                      std::uint8_t(image.height),
                                      std::uint8_t(image.height >> 8)};
    BitWriter out;
    writeColours(out, stored, width, differenceRows);
    // Needs `pixels`, since `stored` has lost its alpha, and shares the bit stream, so it must
    // come after the colours and before finish().
    if (image.alpha) writeAlphaRuns(out, pixels);
    std::vector<std::uint8_t> stream = out.finish();
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

}  // namespace

std::vector<std::uint8_t> encodeFc(const Image& image, const FcOptions& options) {
    std::vector<std::uint8_t> file;
    // Alpha overrides the option: even DifferenceRows::on gives plain rows here.
    if (image.alpha || options.differenceRows == DifferenceRows::off) {
        file = encodeWith(image, false);
    } else if (options.differenceRows == DifferenceRows::on) {
        file = encodeWith(image, true);
    } else {
        file = encodeWith(image, false);
        std::vector<std::uint8_t> rows = encodeWith(image, true);
        // Equal sizes keep the plain rows.
        if (rows.size() < file.size()) file = std::move(rows);
    }
    if (options.checkByte) addFcCheckByte(file);
    return file;
}

void addFcCheckByte(std::vector<std::uint8_t>& file) {
    // The mark and the placeholder byte are set before the value is computed. The file must be
    // complete by now, as the check byte has to stay its last byte.
    file[1] = 'c';
    file.push_back(0);  // the byte itself is not summed
    file.back() = fcCheckValue(file);
}

}  // namespace korvex::pic
