#pragma once
// What a picture file holds, told by its first two bytes, and the check byte
// that "Fc" files end with.
#include <cstdint>
#include <span>

namespace korvex {

enum class PictureKind { unknown, bmp, p8, fc, fd };

// The kind test, in its order: "Fc" (FC with check byte), "8P", "F" with "C"
// or "D" in either case (byte 1 masked by 0x5F), "BM".
PictureKind pictureKind(std::span<const std::uint8_t> file);

// True for an "Fc" file, whose last byte is a check byte.
bool hasFcCheckByte(std::span<const std::uint8_t> file);

// Seed of the check byte. Any fixed value would do; this one is shared by the
// loader and by korvex-pic, which writes "Fc" files. Its bytes are "KVXc".
constexpr std::uint32_t kFcCheckSeed = 0x6358564B;

// The check value of a file: the seed plus its first (size - 1) / 4
// little-endian 32-bit words (the last byte and any bytes after the last
// whole word are not summed), folded to one byte by XOR of the sum's bytes.
std::uint8_t fcCheckValue(std::span<const std::uint8_t> file);

// The last byte of a non-empty file equals its check value.
bool fcCheckByteMatches(std::span<const std::uint8_t> file);

}  // namespace korvex
