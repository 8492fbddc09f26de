#pragma once
// The encoding of save files. The content of N bytes is stored as a 4-byte
// header, then for each byte value 0-255 the list of positions holding that
// value, then a trailer byte:
//   header   N XOR K, little-endian; K repeats k = N & 0xFF in all four bytes
//   list v   the ascending positions of v as distances from the previous
//            one (-1 before the first); a distance d > 254 is m bytes 0xFF
//            and d - 254m, m = (d - 255) / 254 + 1; a 0 byte ends the list
//   trailer  one 0 byte
// Every byte after the header is stored XOR k. The reader takes k from
// header byte 3, so contents of 2^24 bytes or more cannot be stored.
#include <cstdint>
#include <span>
#include <vector>

namespace korvex {

constexpr std::size_t kSaveContentLimit = std::size_t{1} << 24;

// The encoded file. Content sizes of kSaveContentLimit or more are the
// caller's to refuse.
std::vector<std::uint8_t> encodeSave(std::span<const std::uint8_t> content);

// The same bytes made as the definition reads: one scan of the whole content
// per byte value. The reference the fast encoder is checked against.
std::vector<std::uint8_t> encodeSaveByScans(std::span<const std::uint8_t> content);

enum class SaveDecodeStatus {
    ok,
    truncated,        // the file ends before its header, 256 lists and trailer
    positionPastEnd,  // a list names a position at or beyond the content size
};

struct DecodedSave {
    SaveDecodeStatus status = SaveDecodeStatus::ok;
    std::vector<std::uint8_t> content;  // empty unless status is ok
};

// Decodes a save file; bytes after the trailer are ignored.
DecodedSave decodeSave(std::span<const std::uint8_t> file);

}  // namespace korvex
