/*
 * Tells picture kinds apart by their first two bytes and verifies the check byte of "Fc" files; it
 * only reads the span it is given.
 */
#include "graphics/pictures/picture_kind.h"

namespace korvex {

PictureKind pictureKind(std::span<const std::uint8_t> file) {
    if (file.size() < 2) return PictureKind::unknown;
    const std::uint8_t first = file[0], second = file[1];
    if (first == 'F' && second == 'c') return PictureKind::fc;
    if (first == '8' && second == 'P') return PictureKind::p8;
    // The mask clears the lower-case bit: 0x63 and 0x43 both give 0x43.
    if (first == 'F' && (second & 0x5F) == 'C') return PictureKind::fc;
    if (first == 'F' && (second & 0x5F) == 'D') return PictureKind::fd;
    if (first == 'B' && second == 'M') return PictureKind::bmp;
    return PictureKind::unknown;
}

bool hasFcCheckByte(std::span<const std::uint8_t> file) {
    return file.size() >= 2 && file[0] == 'F' && file[1] == 'c';
}

std::uint8_t fcCheckValue(std::span<const std::uint8_t> file) {
    std::uint32_t sum = kFcCheckSeed;
    // A 10-byte file sums (10 - 1) / 4 = 2 words, bytes 0 to 7.
    const std::size_t words = file.empty() ? 0 : (file.size() - 1) / 4;
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint8_t* w = file.data() + 4 * i;
        // Assembled byte by byte, so the host's byte order doesn't matter; the unsigned sum wraps.
        sum += std::uint32_t(w[0]) | std::uint32_t(w[1]) << 8 | std::uint32_t(w[2]) << 16 |
               std::uint32_t(w[3]) << 24;
    }
    return static_cast<std::uint8_t>(sum ^ (sum >> 8) ^ (sum >> 16) ^ (sum >> 24));
}

bool fcCheckByteMatches(std::span<const std::uint8_t> file) {
    return !file.empty() && file.back() == fcCheckValue(file);
}

}  // namespace korvex
