/*
 * Finds the format and data blocks of a WAVE image by searching for their tags, and reads the
 * fields at fixed offsets from them. readWaveImage() builds on findTag() and readFormat(), while
 * waveDuration_ms() makes its own search and needs fewer bytes. Sizes are compared by subtraction
 * from the file size, which cannot wrap because a found tag lies inside the file.
 */
#include "media/wave_file.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace korvex {
namespace {

constexpr std::size_t kFormatFieldsEnd = 24;  // from "fmt ": the fields up to bits per sample

// Little-endian, without a bounds check: the caller must have made sure that both bytes exist.
std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The fields of the format block; false when the file ends inside them.
bool readFormat(std::span<const std::uint8_t> file, std::size_t fmt, platform::WaveFormat& out) {
    if (file.size() - fmt < kFormatFieldsEnd) return false;
    out.formatTag = read16(file, fmt + 8);
    out.channels = read16(file, fmt + 10);
    out.samplesPerSec = read32(file, fmt + 12);
    out.avgBytesPerSec = read32(file, fmt + 16);
    out.blockAlign = read16(file, fmt + 20);
    out.bitsPerSample = read16(file, fmt + 22);
    // Compressed formats carry a byte count and that many extra bytes.
    if (out.formatTag != 1 && file.size() - fmt >= kFormatFieldsEnd + 2) {
        std::size_t first = fmt + kFormatFieldsEnd + 2;
        // The declared count is cut to what the file holds: a count of 50 with 22 bytes left takes
        // 22.
        std::size_t count =
            std::min<std::size_t>(read16(file, fmt + kFormatFieldsEnd), file.size() - first);
        out.extra.assign(file.begin() + static_cast<std::ptrdiff_t>(first),
                         file.begin() + static_cast<std::ptrdiff_t>(first + count));
    }
    return true;
}

}  // namespace

platform::WaveFormat plainFormat(const platform::WaveFormat& format) {
    static constexpr std::uint8_t kGuidEnding[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                     0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    constexpr std::size_t kExtensibleBytes = 22, kGuidAt = 6;
    const std::vector<std::uint8_t>& extra = format.extra;
    // The size test comes first because the later ones index up to extra[21]. The two zero checks
    // make sure the tag fits the 16-bit formatTag.
    if (format.formatTag != kWaveFormatExtensible || extra.size() < kExtensibleBytes ||
        !std::equal(std::begin(kGuidEnding), std::end(kGuidEnding), extra.begin() + kGuidAt + 4) ||
        extra[kGuidAt + 2] != 0 || extra[kGuidAt + 3] != 0) {
        return format;
    }
    platform::WaveFormat plain = format;
    // SubFormat bytes 01 00 00 00 give tag 1; with exactly 22 extra bytes nothing is left for the
    // plain block.
    plain.formatTag = read16(extra, kGuidAt);
    plain.extra.assign(extra.begin() + kExtensibleBytes, extra.end());
    return plain;
}

std::size_t findTag(std::span<const std::uint8_t> bytes, std::string_view tag, std::size_t from) {
    // Keeps the start iterator within the range, as a search from "fmt " + 8 may begin past the
    // end of a short file.
    if (from >= bytes.size()) return std::string_view::npos;
    auto found = std::search(
        bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), tag.begin(), tag.end(),
        [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    return found == bytes.end() ? std::string_view::npos
                                : static_cast<std::size_t>(found - bytes.begin());
}

WaveImage readWaveImage(std::span<const std::uint8_t> file) {
    WaveImage image;
    std::size_t fmt = findTag(file, "fmt ");
    // When the fields are cut off, hasFormat stays false and "data" is not searched for.
    if (fmt == std::string_view::npos || !readFormat(file, fmt, image.format)) return image;
    image.hasFormat = true;
    std::size_t data = findTag(file, "data", fmt + 8);
    if (data == std::string_view::npos || file.size() - data < 8) return image;
    image.hasData = true;
    image.declaredLength = read32(file, data + 4);
    std::size_t present = std::min<std::size_t>(image.declaredLength, file.size() - data - 8);
    // A view into the caller's bytes, not a copy: the file's memory must outlive the image.
    image.data = file.subspan(data + 8, present);
    return image;
}

std::optional<std::int32_t> waveDuration_ms(std::span<const std::uint8_t> file) {
    std::size_t fmt = findTag(file, "fmt ");
    // 20 bytes reach just past the average, so a duration can exist where readFormat(), which
    // wants 24, fails.
    if (fmt == std::string_view::npos || file.size() - fmt < 20) return std::nullopt;
    std::uint32_t perSecond = read32(file, fmt + 16);
    if (perSecond == 0) return 0;
    // The average is a signed number to the division.
    std::int64_t divisor = static_cast<std::int32_t>(perSecond);
    // The header counts too: 176444 bytes at 176400 per second give 1000 ms. An average of
    // 0x80000000 or more is negative here and so gives a duration of zero or below.
    std::int64_t ms = static_cast<std::int64_t>(file.size()) * 1000 / divisor;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        ms, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace korvex
