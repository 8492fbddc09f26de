#include "tools/pic/greedy_encoders.h"

#include <array>

#include "tools/pic/bit_writer.h"

namespace korvex::pic {
namespace {

std::vector<std::uint8_t> header(char kind, const Image& image) {
    std::vector<std::uint8_t> file = {'F',
                                      std::uint8_t(kind),
                                      24,
                                      0,
                                      std::uint8_t(image.width),
                                      std::uint8_t(image.width >> 8),
                                      std::uint8_t(image.height),
                                      std::uint8_t(image.height >> 8)};
    if (kind == 'D') file.resize(16, 0);
    return file;
}

std::vector<std::uint8_t> finish(std::vector<std::uint8_t> file, BitWriter& out) {
    std::vector<std::uint8_t> stream = out.finish();
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

std::vector<std::uint32_t> colours(const Image& image) {
    std::vector<std::uint32_t> s = bottomUp(image);
    for (std::uint32_t& c : s)
        c &= 0xFFFFFF;
    return s;
}

// The run of positions from pos that repeat the colours `back` positions
// earlier (a copy's length, overlapping sources included).
std::size_t matchLength(const std::vector<std::uint32_t>& s, std::size_t pos, std::size_t back) {
    if (back < 1 || back > pos) return 0;
    std::size_t n = 0;
    while (pos + n < s.size() && s[pos + n] == s[pos + n - back])
        ++n;
    return n;
}

// FC correction of base into target: three signed channel numbers.
void writeCorrection(BitWriter& out, std::uint32_t base, std::uint32_t target) {
    for (int shift = 0; shift <= 16; shift += 8) {
        auto d = static_cast<std::int8_t>(((target >> shift) & 0xFF) - ((base >> shift) & 0xFF));
        out.number(signedNumber(d));
    }
}

}  // namespace

std::vector<std::uint8_t> encodeFcGreedy(const Image& image, GreedyStyle style) {
    const std::vector<std::uint32_t> s = colours(image);
    const std::size_t width = std::size_t(image.width);
    BitWriter out;
    std::uint32_t current = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t run = 0;
        while (pos + run < s.size() && s[pos + run] == current)
            ++run;
        // Literal style takes only runs of four or more, and cuts them at
        // eight; copies from the row below only where four in a row match.
        const bool literals = style == GreedyStyle::literals;
        if (run >= (literals ? 4u : 1u)) {
            if (literals && run > 8) run = 8;
            out.step(3);
            out.number(std::uint32_t(run));
            pos += run;
            continue;
        }
        const std::uint32_t target = s[pos];
        int copy = -1;  // steps 0-2: the row below, one left, the same, one right
        const std::size_t back[3] = {width + 1, width, width - 1};
        for (int step : {1, 0, 2}) {
            if (back[step] < 1 || back[step] > pos) continue;
            std::size_t same = 0;
            while (same < 4 && pos + same < s.size() && s[pos + same - back[step]] == s[pos + same])
                ++same;
            if (same >= (literals ? 4u : 1u)) {
                copy = step;
                break;
            }
        }
        if (copy >= 0) {
            out.step(copy);
        } else if (style == GreedyStyle::copies && pos >= 1) {
            out.step(9);  // the left neighbour, corrected
            writeCorrection(out, s[pos - 1], target);
        } else {
            out.step(4);
            out.bits(target, 24);
        }
        current = target;
        ++pos;
    }
    return finish(header('C', image), out);
}

std::vector<std::uint8_t> encodeFdGreedy(const Image& image, GreedyStyle style) {
    const std::vector<std::uint32_t> s = colours(image);
    const std::size_t width = std::size_t(image.width);
    // Sources as (back, A, B): A odd for rows back, even for columns left.
    struct Source {
        std::size_t back;
        std::uint32_t a, b;
    };
    const std::array<Source, 8> sources = {{{1, 0, 0},
                                            {width, 1, 0},
                                            {width - 1, 1, 1},
                                            {width + 1, 2, 0},
                                            {2, 0, 1},
                                            {4, 0, 3},
                                            {2 * width, 3, 0},
                                            {8, 0, 7}}};
    constexpr std::uint32_t kCopy = 1, kRaw = 2;
    BitWriter out;
    for (std::size_t pos = 0; pos < s.size();) {
        Source best{0, 0, 0};
        std::size_t length = 0;
        for (const Source& source : sources) {
            std::size_t n = matchLength(s, pos, source.back);
            if (n > length) {
                best = source;
                length = n;
            }
            // Literal style takes the pixel to the left or the row below,
            // four to eight of them.
            if (style == GreedyStyle::literals && &source == &sources[1]) break;
        }
        const bool literals = style == GreedyStyle::literals;
        if (literals && length > 8) length = 8;
        if (length >= (literals ? 4u : 1u)) {
            out.number(kCopy);
            out.number(best.a);
            out.number(best.b);
            out.number(std::uint32_t(length - 1));
            pos += length;
        } else {
            out.number(kRaw);
            out.bits(s[pos], 24);
            ++pos;
        }
    }
    return finish(header('D', image), out);
}

}  // namespace korvex::pic
