/*
 * Turns an image into the bytes of an FD file. encodeFd strips alpha from the colours, and Encoder
 * walks them once, bottom row first, writing at each position either a match with earlier pixels
 * or a single pixel. A match is taken when it costs fewer bits than coding the same pixels singly,
 * which costPrefix_ answers by one subtraction. The functions that count bits and those that write
 * them must agree, or the choices are made on wrong costs. Alpha runs, if any, follow in the same
 * bit stream.
 */
#include "tools/pic/fd_encoder.h"

#include <algorithm>
#include <array>

#include "graphics/pictures/fd_decoder.h"
#include "tools/pic/alpha_runs.h"
#include "tools/pic/bit_writer.h"

namespace korvex::pic {
namespace {

// The command numbers of the decoder's table, by operation and neighbour.
struct CommandNumbers {
    int copy = 0, raw = 0;
    std::array<int, 18> delta{}, correctedCopy{};
    CommandNumbers() {
        // Inverts the decoder's table, so the numbers follow by themselves if its order changes.
        // An operation and neighbour the table lacks would keep number 0.
        for (int n = 0; n < kFdCommandCount; ++n) {
            const FdCommand c = kFdCommands[n];
            switch (c.operation) {
                case FdOperation::copy: copy = n; break;
                case FdOperation::raw: raw = n; break;
                case FdOperation::delta: delta[c.neighbour] = n; break;
                case FdOperation::correctedCopy: correctedCopy[c.neighbour] = n; break;
            }
        }
    }
};
const CommandNumbers kNumbers;

// The three signed values (red, green, blue weights 65536, 256, 1) that add
// up to difference d with the fewest bits; carries pass between channels.
struct Delta {
    std::int32_t red, green, blue;
    int bits;
};
// Tries both signs of the low byte for blue and then for green; red takes what is left. For d =
// 255 the candidates include (0, 0, 255) and (0, 1, -1), as 256 - 1 is 255 too. Subtracting the
// chosen value first leaves an exact multiple of 256, so the divisions lose nothing, even for
// negative d.
Delta bestDelta(std::int64_t d) {
    Delta best{0, 0, 0, 1 << 30};
    const std::int64_t lowBlue = d & 0xFF;
    for (std::int64_t blue : {lowBlue, lowBlue - 256}) {
        const std::int64_t rest = (d - blue) / 256;
        const std::int64_t lowGreen = rest & 0xFF;
        for (std::int64_t green : {lowGreen, lowGreen - 256}) {
            const std::int64_t red = (rest - green) / 256;
            const int bits = numberBits(signedNumber(std::int32_t(red))) +
                             numberBits(signedNumber(std::int32_t(green))) +
                             numberBits(signedNumber(std::int32_t(blue)));
            if (bits < best.bits) {
                best = {std::int32_t(red), std::int32_t(green), std::int32_t(blue), bits};
            }
        }
    }
    return best;
}

// A source `back` positions behind, as the numbers A and B.
struct Source {
    std::uint32_t a, b;
    int bits;
};
Source sourceFor(std::size_t back, std::size_t width) {
    // Odd A: (A + 1) / 2 rows back and B columns right.
    const std::size_t rowsUp = (back + width - 1) / width;
    Source best{std::uint32_t(2 * rowsUp - 1), std::uint32_t(rowsUp * width - back), 0};
    best.bits = numberBits(best.a) + numberBits(best.b);
    // Even A: A / 2 rows back and B + 1 columns left.
    const std::size_t rowsDown = back / width;
    // The same source from the other side: 2 rows back and 3 left, A = 4 and B = 2. B stores the
    // columns less one, so a distance of whole rows has no even form.
    if (back - rowsDown * width >= 1) {
        Source even{std::uint32_t(2 * rowsDown), std::uint32_t(back - rowsDown * width - 1), 0};
        even.bits = numberBits(even.a) + numberBits(even.b);
        if (even.bits < best.bits) best = even;
    }
    return best;
}

// One way to code the pixels from the current position on.
struct Match {
    std::size_t back = 0;
    int neighbour = -1;  // -1 plain copy, else a corrected copy's neighbour
    // 0 means that no match was worth taking.
    std::size_t length = 0;
};

// Finds and writes the codes for one pixel array. It keeps a reference to the pixels, which must
// outlive it, and they must be 24-bit colours with a clear top byte.
class Encoder {
public:
    Encoder(const std::vector<std::uint32_t>& pixels, std::size_t width, const FdOptions& options)
        : s_(pixels), width_(width), options_(options) {
        // Must be filled before the costs below, since singleBits reads the offsets.
        for (int j = 0; j < 18; ++j)
            offsets_[j] = fdNeighbourOffset(j, int(width));
        // Differences of whole colour words, wrapping modulo 2^32. Entry 0 has no pixel before it
        // and stays 0.
        derivative_.resize(s_.size());
        for (std::size_t p = 1; p < s_.size(); ++p)
            derivative_[p] = s_[p] - s_[p - 1];
        // One entry more than there are pixels, so that the cost of positions a to b - 1 is
        // costPrefix_[b] - costPrefix_[a] even at the end of the picture.
        costPrefix_.assign(s_.size() + 1, 0);
        for (std::size_t p = 0; p < s_.size(); ++p) {
            costPrefix_[p + 1] = costPrefix_[p] + singleBits(p);
        }
        headExact_.assign(kHashSize, kNone);
        headDerivative_.assign(kHashSize, kNone);
        prevExact_.assign(s_.size(), kNone);
        prevDerivative_.assign(s_.size(), kNone);
    }

    void write(BitWriter& out) {
        std::size_t inserted = 0;
        for (std::size_t pos = 0; pos < s_.size();) {
            // Enters each position passed so far, those inside a match as well. pos itself is not
            // entered yet, so the chains hold only sources behind it.
            for (; inserted < pos; ++inserted)
                insert(inserted);
            Match m = bestMatch(pos);
            if (m.length > 0) {
                writeMatch(out, m);
                pos += m.length;
            } else {
                writeSingle(out, pos);
                ++pos;
            }
        }
    }

private:
    static constexpr std::size_t kHashBits = 16, kHashSize = std::size_t{1} << kHashBits;
    // Marks an empty hash slot and the end of a chain.
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::size_t kHashRun = 4;  // pixels hashed per position

    // The best difference from a neighbour, or the raw colour: (bits, command, delta).
    struct Single {
        int bits;
        int neighbour;  // -1: raw colour
        Delta delta;
    };
    Single bestSingle(std::size_t p) const {
        // The raw colour is the starting point, so there is a result at position 0, where no
        // neighbour exists.
        Single best{numberBits(std::uint32_t(kNumbers.raw)) + 24, -1, {}};
        for (int j = 0; j < 18; ++j) {
            const std::int64_t off = offsets_[j];
            // The neighbour must be an earlier pixel inside the array.
            if (off < 1 || off > std::int64_t(p)) continue;
            const std::int64_t d = std::int64_t(s_[p]) - std::int64_t(s_[p - std::size_t(off)]);
            const int command = numberBits(std::uint32_t(kNumbers.delta[j]));
            // Skips the search when even three zeros after this command would not beat the best so
            // far.
            if (command + 3 * numberBits(0) >= best.bits) continue;
            Delta delta = bestDelta(d);
            if (command + delta.bits < best.bits) best = {command + delta.bits, j, delta};
        }
        return best;
    }
    int singleBits(std::size_t p) const { return bestSingle(p).bits; }

    // Reads kHashRun entries from p on, so the caller must check that they exist. Collisions cost
    // time but not correctness, as lengthOf compares the pixels themselves.
    std::size_t hashOf(const std::vector<std::uint32_t>& v, std::size_t p) const {
        std::uint64_t h = 0;
        for (std::size_t i = 0; i < kHashRun; ++i)
            h = (h ^ v[p + i]) * 0x9E3779B97F4A7C15ull;
        return std::size_t(h >> (64 - kHashBits));
    }
    void insert(std::size_t p) {
        // The last three positions are too short for a hash and cannot be found as sources through
        // it.
        if (p + kHashRun > s_.size()) return;
        std::size_t h = hashOf(s_, p);
        // The old head is linked before it is replaced, so a chain runs from the newest position
        // to the oldest.
        prevExact_[p] = headExact_[h];
        headExact_[h] = p;
        // A corrected copy also reads a neighbour of its source, and position 0 has none.
        if (p >= 1) {
            h = hashOf(derivative_, p);
            prevDerivative_[p] = headDerivative_[h];
            headDerivative_[h] = p;
        }
    }

    // How many pixels from pos the match reproduces.
    std::size_t lengthOf(std::size_t pos, std::size_t back, int neighbour) const {
        const std::size_t source = pos - back;
        std::size_t n = 0;
        if (neighbour < 0) {
            // The source may run into the pixels being matched: in 7 7 7 7, position 1 with back 1
            // matches 3 pixels, each repeating the one just before it.
            while (pos + n < s_.size() && s_[source + n] == s_[pos + n])
                ++n;
        } else {
            // Predicts each pixel as the source plus the step between the two neighbours: source
            // 15, its neighbour 10 and the target's neighbour 20 give 25. The caller must make
            // sure that the source's neighbour lies inside the array.
            const std::size_t d = std::size_t(offsets_[neighbour]);
            while (pos + n < s_.size() &&
                   s_[source + n] + (s_[pos + n - d] - s_[source + n - d]) == s_[pos + n]) {
                ++n;
            }
        }
        return n;
    }

    // Counts exactly the four numbers writeMatch writes. The length is stored less one, so it must
    // be at least 1.
    int matchBits(const Match& m) const {
        const int command = numberBits(
            std::uint32_t(m.neighbour < 0 ? kNumbers.copy : kNumbers.correctedCopy[m.neighbour]));
        return command + sourceFor(m.back, width_).bits + numberBits(std::uint32_t(m.length - 1));
    }

    Match bestMatch(std::size_t pos) const {
        Match best;
        // Starting at 0 means a match must save bits to be taken; one that costs the same as
        // single pixels is dropped.
        long bestGain = 0;
        auto consider = [&](std::size_t back, int neighbour) {
            if (back < 1 || back > pos) return;
            if (neighbour >= 0) {
                const std::int64_t d = offsets_[neighbour];
                if (d < 1 || d > std::int64_t(pos - back)) return;
            }
            Match m{back, neighbour, lengthOf(pos, back, neighbour)};
            if (m.length == 0) return;
            // Bits saved: if the pixels cost 90 singly and the match 30, the gain is 60.
            const long gain = long(costPrefix_[pos + m.length] - costPrefix_[pos]) - matchBits(m);
            if (gain > bestGain) {
                bestGain = gain;
                best = m;
            }
        };
        // These three are tried at every position, including the last few, where the hash has too
        // few pixels.
        consider(1, -1);
        consider(width_, -1);
        consider(1, 1);  // the left pixel corrected by the step between the rows below
        if (pos + kHashRun <= s_.size()) {
            std::size_t q = headExact_[hashOf(s_, pos)];
            // Newest first, and at most chainLength candidates; 0 switches the hash search off.
            for (int i = 0; q != kNone && i < options_.chainLength; ++i, q = prevExact_[q]) {
                consider(pos - q, -1);
            }
            if (pos >= 1) {
                // Equal differences mean the same steps at another colour level: 10 12 15 and 40
                // 42 45 both rise by 2 and 3. An exact search would miss such a pair.
                q = headDerivative_[hashOf(derivative_, pos)];
                for (int i = 0; q != kNone && i < options_.chainLength;
                     ++i, q = prevDerivative_[q]) {
                    consider(pos - q, 0);
                }
            }
        }
        return best;
    }

    void writeMatch(BitWriter& out, const Match& m) const {
        out.number(
            std::uint32_t(m.neighbour < 0 ? kNumbers.copy : kNumbers.correctedCopy[m.neighbour]));
        // Command, A, B and length less one, in this order.
        const Source source = sourceFor(m.back, width_);
        out.number(source.a);
        out.number(source.b);
        out.number(std::uint32_t(m.length - 1));
    }

    void writeSingle(BitWriter& out, std::size_t pos) const {
        // Repeats the search made for costPrefix_; the constructor kept only the bit counts.
        const Single single = bestSingle(pos);
        if (single.neighbour < 0) {
            out.number(std::uint32_t(kNumbers.raw));
            out.bits(s_[pos], 24);
            return;
        }
        out.number(std::uint32_t(kNumbers.delta[single.neighbour]));
        out.number(signedNumber(single.delta.red));
        out.number(signedNumber(single.delta.green));
        out.number(signedNumber(single.delta.blue));
    }

    const std::vector<std::uint32_t>& s_;
    std::size_t width_;
    FdOptions options_;
    std::array<std::int64_t, 18> offsets_{};
    std::vector<std::uint32_t> derivative_;  // each pixel minus the one before it
    std::vector<std::int64_t> costPrefix_;   // bits of coding positions 0..p-1 singly
    // Per hash the latest position, and per position the previous one with the same hash; one pair
    // for colours, one for derivative_.
    std::vector<std::size_t> headExact_, headDerivative_, prevExact_, prevDerivative_;
};

}  // namespace

std::vector<std::uint8_t> encodeFd(const Image& image, const FdOptions& options) {
    std::vector<std::uint32_t> pixels = bottomUp(image);
    std::vector<std::uint32_t> colours(pixels.size());
    // Encoder needs the top byte clear, because its differences and raw codes cover 24 bits.
    // `pixels` keeps the alpha for writeAlphaRuns.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        colours[i] = pixels[i] & 0xFFFFFF;

    // Bytes not set below, such as file[3], stay 0. Width and height are stored low byte first.
    std::vector<std::uint8_t> file(kFdHeaderSize, 0);
    file[0] = 'F';
    file[1] = 'D';
    file[2] = std::uint8_t(image.alpha ? 32 : 24);
    file[4] = std::uint8_t(image.width);
    file[5] = std::uint8_t(image.width >> 8);
    file[6] = std::uint8_t(image.height);
    file[7] = std::uint8_t(image.height >> 8);

    BitWriter out;
    if (!colours.empty()) Encoder(colours, std::size_t(image.width), options).write(out);
    if (image.alpha) writeAlphaRuns(out, pixels);
    std::vector<std::uint8_t> stream = out.finish();
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

}  // namespace korvex::pic
