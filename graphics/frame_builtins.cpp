/*
 * Lets scripts make, load, query and destroy the frames of graphics.frames by number. A handler
 * first takes all its arguments in reverse script order, then pushes a result, reports through
 * scriptError or quietly does nothing. Loading into a new frame chains three steps:
 * pictureFrameSize takes size and depth from the file header, newFrame claims the lowest free
 * slot, and loadInto has the installed decoder draw the picture. The frame number is pushed before
 * the decoder runs.
 */
#include "graphics/frame_builtins.h"

#include <array>
#include <string>

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/errors.h"

namespace korvex {
namespace {

using platform::sjis;

// Little-endian fields of a header read into a zero-padded buffer.
template <std::size_t N>
std::uint32_t le16(const std::array<std::uint8_t, N>& b, std::size_t at) {
    // Bytes 0x80, 0x02 give 0x80 | 0x200 = 640.
    return b[at] | b[at + 1] << 8;
}
template <std::size_t N>
std::uint32_t le32(const std::array<std::uint8_t, N>& b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

// The first N bytes of a file, zero beyond its end.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> readHeader(const GameFiles& files,
                                                      const std::string& path) {
    auto content = openDataFile(files, path);
    if (!content) return std::nullopt;
    std::array<std::uint8_t, N> header{};
    // A 10-byte file read with N = 54 fills header[0..9] and leaves 44 zeros, so fields past its
    // end read 0 instead of running out of bounds.
    for (std::size_t i = 0; i < N && i < content->size(); ++i)
        header[i] = (*content)[i];
    return header;
}

void builtinFrame(Graphics& graphics, ScriptTask& task) {
    std::int32_t place = ngetint(task);
    std::int32_t bitsPerPixel = ngetint(task);
    std::int32_t height = ngetint(task);
    std::int32_t width = ngetint(task);
    std::int32_t n = newFrame(graphics, width, height, bitsPerPixel, place);
    if (n < 0) {
        scriptError(task, "frame", sjis("フレーム枚数が最大数を越えました。"));
        return;
    }
    pushInt(task, n);
}

void loadInto(Graphics& graphics, ScriptTask& task, Frame& frame, std::int32_t x, std::int32_t y,
              std::string_view name, std::int32_t paletteFirst, std::int32_t paletteCount,
              std::int32_t freshLoad) {
    if (graphics.loadPicture) {
        graphics.loadPicture(task.engine, graphics, frame, x, y, name, paletteFirst, paletteCount,
                             freshLoad);
    }
    // Set last, because drawing into the frame empties pictureName; the name is recorded even when
    // no decoder is installed.
    frame.pictureName = std::string(name);
}

void builtinBmpLoad(Graphics& graphics, ScriptTask& task) {
    std::int32_t place = ngetint(task);
    std::int32_t paletteCount = ngetint(task);
    std::int32_t paletteFirst = ngetint(task);
    // name below only views the string, so nameCell has to stay alive until the load is done.
    OwnedCell nameCell = takeValue(task);
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    std::int32_t n = ngetint(task);
    if (!nameCell.is(TypeString)) {
        scriptError(task, "bmpload", sjis("引数が文字列ではありません"));
        return;
    }
    std::string_view name = nameCell->value.s;
    // A number from 0 up loads into an existing frame and pushes nothing; a negative one asks for
    // a new frame and pushes its number, or -1 when no picture file is found.
    if (n >= 0) {
        if (Frame* frame = graphics.frames.get(n)) {
            loadInto(graphics, task, *frame, x, y, name, paletteFirst, paletteCount, 0);
        }
        return;
    }
    std::optional<PictureSize> size = pictureFrameSize(task.engine.files, name);
    if (!size) {
        pushInt(task, -1);
        return;
    }
    // Checked before newFrame so that it cannot return -1 and the frame dereferenced below is sure
    // to exist.
    if (graphics.frames.lowestFree() < 0) {
        scriptError(task, "frame in bmpload", sjis("フレーム枚数が最大数を越えました"));
        return;
    }
    // Plain memory keeps the picture's own depth; other places pass 0, which makeFrame turns into
    // graphics.screenDepth.
    std::int32_t depth = place == kPlacePlainMemory ? size->bitsPerPixel : 0;
    n = newFrame(graphics, size->width, size->height, depth, place);
    pushInt(task, n);
    Frame& frame = *graphics.frames.get(n);
    // 255 is pure blue, kUndrawnColour, or palette index 255 in an 8-bit frame; it remains
    // wherever the decoder draws nothing.
    fill(graphics, frame, 0, 0, frame.width, frame.height, 255);
    loadInto(graphics, task, frame, x, y, name, paletteFirst, paletteCount, 1);
}

void builtinKillFrame(Graphics& graphics, ScriptTask& task) {
    std::int32_t n = ngetint(task);
    // Numbers outside 0..511 are ignored without an error, while an empty slot within the range is
    // reported.
    if (n < 0 || n >= kFrameCount) return;
    if (!graphics.frames.get(n)) {
        scriptError(task, "killframe", sjis("無効なフレーム番号です"));
        return;
    }
    destroyFrame(graphics, n);
}

void builtinFrameLost(Graphics& graphics, ScriptTask& task) {
    Frame* frame = graphics.frames.get(ngetint(task));
    if (!frame) {
        pushInt(task, 0);
        return;
    }
    restoreIfLost(graphics, *frame);
    pushInt(task, frame->contentLost);
}

void builtinFrameInfo(Graphics& graphics, ScriptTask& task) {
    std::int32_t selector = ngetint(task);
    Frame* frame = graphics.frames.get(ngetint(task));
    if (!frame) {
        pushInt(task, 0);
        return;
    }
    switch (selector) {
        case 0: pushInt(task, frame->width); break;
        case 1: pushInt(task, frame->height); break;
        case 2: pushInt(task, frame->bitsPerPixel); break;
        default: break;  // no value
    }
}

}  // namespace

std::optional<PictureSize> pictureFrameSize(const GameFiles& files, std::string_view name) {
    std::string base = "pic\\" + std::string(name);
    if (auto h = readHeader<54>(files, base + ".bmp")) {
        if ((*h)[0] == '8' && (*h)[1] == 'P') {
            return PictureSize{static_cast<std::int32_t>(le16(*h, 2)),
                               static_cast<std::int32_t>(le16(*h, 4)), 8};
        }
        // 0x5F clears bit 0x20, which separates the cases: 'c' 0x63 becomes 0x43, 'C'.
        std::uint8_t second = (*h)[1] & 0x5F;  // either case
        if ((*h)[0] == 'F' && (second == 'C' || second == 'D')) {
            return PictureSize{static_cast<std::int32_t>(le16(*h, 4)),
                               static_cast<std::int32_t>(le16(*h, 6)), (*h)[2]};
        }
        return PictureSize{static_cast<std::int32_t>(le32(*h, 18)),
                           static_cast<std::int32_t>(le32(*h, 22)),
                           static_cast<std::int16_t>(le16(*h, 28))};
    }
    // Reached only when the .bmp cannot be opened, so a .bmp wins over a stub of the same name.
    if (auto h = readHeader<4>(files, base + ".xxx")) {
        return PictureSize{static_cast<std::int32_t>(le16(*h, 0)),
                           static_cast<std::int32_t>(le16(*h, 2)), 24};
    }
    return std::nullopt;
}

void registerFrameBuiltins(BuiltinTable& table, Graphics& graphics) {
    table.add<builtinFrame>(0x200, graphics);
    table.add<builtinBmpLoad>(0x201, graphics);
    table.add<builtinKillFrame>(0x20A, graphics);
    table.add<builtinFrameLost>(0x20B, graphics);
    table.add<builtinFrameInfo>(0x20C, graphics);
}

}  // namespace korvex
