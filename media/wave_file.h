#pragma once
// A WAVE file image as the sound code reads it. The RIFF header is not
// examined: the bytes are searched for the first tag "fmt " and, after it,
// for the tag "data".
//
//   "fmt " + 8   2      format tag (1 = PCM, others compressed)
//   "fmt " + 10  2      channels
//   "fmt " + 12  4      samples per second
//   "fmt " + 16  4      average bytes per second (used for the duration)
//   "fmt " + 20  2      block align
//   "fmt " + 22  2      bits per sample
//   "fmt " + 24  2 + n  extra format bytes of compressed formats
//   "data" + 4   4      length of the sample data
//   "data" + 8   ...    sample data
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/audio_decoding.h"

namespace korvex {

struct WaveImage {
    bool hasFormat = false;  // "fmt " found with its fields inside the file
    bool hasData = false;    // "data" found after it with its length
    platform::WaveFormat format;
    // The sample data: the declared length, cut to the bytes the file holds.
    std::span<const std::uint8_t> data;
    std::uint32_t declaredLength = 0;  // as the file says
    bool truncated() const { return hasData && data.size() < declaredLength; }
};

// Where `tag` first occurs at or after `from`; npos when it does not.
std::size_t findTag(std::span<const std::uint8_t> bytes, std::string_view tag,
                    std::size_t from = 0);

// An extensible format block (format tag 0xFFFE) names its format in the
// last 16 of its 22 extra bytes, a GUID whose first four bytes are a format
// tag when the other twelve are the common ending of such GUIDs:
//
//   extra + 0   2   valid bits per sample
//   extra + 2   4   channel mask
//   extra + 6   16  SubFormat: tag (4), 00 00 10 00 80 00 00 AA 00 38 9B 71
//
constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// The plain block an extensible one stands for: its SubFormat's tag, with
// the extra bytes after the 22 (a compressed format's own). Any other block,
// or an extensible one whose SubFormat is no tag, comes back as it is.
platform::WaveFormat plainFormat(const platform::WaveFormat& format);

// Locates "fmt " over the whole file and "data" from "fmt " + 8 to the end.
WaveImage readWaveImage(std::span<const std::uint8_t> file);

// A sound's duration: the whole file size x 1000 / the average bytes per
// second of the first "fmt ", in milliseconds. The product is taken in 64
// bits (a 32-bit one overflows from 2 MB on) and an average of 0 gives 0.
// Nothing when the file has no "fmt " (with the average inside the file).
std::optional<std::int32_t> waveDuration_ms(std::span<const std::uint8_t> file);

}  // namespace korvex
