#include "script/save_encoding.h"

#include <array>

namespace korvex {
namespace {

void putHeader(std::vector<std::uint8_t>& out, std::uint32_t n) {
    std::uint32_t k = n & 0xFF;
    std::uint32_t header = n ^ (k * 0x01010101u);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(header >> (8 * i)));
}

// One distance (>= 1), already XOR k.
void putDistance(std::vector<std::uint8_t>& out, std::uint32_t d, std::uint8_t k) {
    if (d > 254) {
        std::uint32_t m = (d - 255) / 254 + 1;
        out.insert(out.end(), m, static_cast<std::uint8_t>(0xFF ^ k));
        d -= 254 * m;
    }
    out.push_back(static_cast<std::uint8_t>(d ^ k));
}

}  // namespace

std::vector<std::uint8_t> encodeSaveByScans(std::span<const std::uint8_t> content) {
    std::uint32_t n = static_cast<std::uint32_t>(content.size());
    std::uint8_t k = static_cast<std::uint8_t>(n & 0xFF);
    std::vector<std::uint8_t> out;
    putHeader(out, n);
    for (int v = 0; v < 256; ++v) {
        std::int64_t previous = -1;
        for (std::size_t pos = 0; pos < content.size(); ++pos) {
            if (content[pos] != v) continue;
            putDistance(out, static_cast<std::uint32_t>(static_cast<std::int64_t>(pos) - previous),
                        k);
            previous = static_cast<std::int64_t>(pos);
        }
        out.push_back(k);  // end of the list
    }
    out.push_back(k);  // trailer
    return out;
}

// One pass over the content appends each position's distance to the list of
// its byte value; the lists are then joined in value order.
std::vector<std::uint8_t> encodeSave(std::span<const std::uint8_t> content) {
    std::uint32_t n = static_cast<std::uint32_t>(content.size());
    std::uint8_t k = static_cast<std::uint8_t>(n & 0xFF);
    std::array<std::vector<std::uint8_t>, 256> lists;
    std::array<std::int64_t, 256> previous;
    previous.fill(-1);
    for (std::size_t pos = 0; pos < content.size(); ++pos) {
        std::uint8_t v = content[pos];
        putDistance(lists[v],
                    static_cast<std::uint32_t>(static_cast<std::int64_t>(pos) - previous[v]), k);
        previous[v] = static_cast<std::int64_t>(pos);
    }
    std::size_t total = 4 + 256 + 1;
    for (const auto& list : lists)
        total += list.size();
    std::vector<std::uint8_t> out;
    out.reserve(total);
    putHeader(out, n);
    for (const auto& list : lists) {
        out.insert(out.end(), list.begin(), list.end());
        out.push_back(k);
    }
    out.push_back(k);
    return out;
}

namespace {

// Walks the 256 lists of a file, calling store(position, value) for every
// position they name; the status tells where the walk stopped.
template <class Store>
SaveDecodeStatus walkLists(std::span<const std::uint8_t> file, std::size_t n, Store store) {
    std::uint8_t k = file[3];
    std::size_t i = 4;
    for (int v = 0; v < 256; ++v) {
        std::uint64_t position = static_cast<std::uint64_t>(-1);
        while (true) {
            if (i >= file.size()) return SaveDecodeStatus::truncated;
            std::uint8_t b = file[i++] ^ k;
            if (b == 0) break;
            if (b == 0xFF) {
                position += 254;
                continue;
            }
            position += b;
            if (position >= n) return SaveDecodeStatus::positionPastEnd;
            store(static_cast<std::size_t>(position), static_cast<std::uint8_t>(v));
        }
    }
    return i < file.size() ? SaveDecodeStatus::ok : SaveDecodeStatus::truncated;  // the trailer
}

}  // namespace

// The file is checked whole before the content is made, so a garbled file
// costs no content buffer.
DecodedSave decodeSave(std::span<const std::uint8_t> file) {
    if (file.size() < 4) return {SaveDecodeStatus::truncated, {}};
    std::uint8_t k = file[3];
    std::uint32_t header = 0;
    for (int i = 0; i < 4; ++i)
        header |= std::uint32_t(file[i] ^ k) << (8 * i);
    // The key's own byte cancels out, so the size is below 2^24.
    std::size_t n = header;
    SaveDecodeStatus status = walkLists(file, n, [](std::size_t, std::uint8_t) {});
    if (status != SaveDecodeStatus::ok) return {status, {}};
    DecodedSave result;
    result.content.assign(n, 0);
    walkLists(file, n, [&](std::size_t at, std::uint8_t v) { result.content[at] = v; });
    return result;
}

}  // namespace korvex
