#pragma once
// Drawing one decoded picture file of each kind into a frame. These work on
// the bytes of the whole file in memory and report nothing; LoadPicture
// (load_picture.h) reads the file, checks it and picks one of them.
#include <cstdint>
#include <span>

namespace korvex {

struct BitReaderTables;
struct Frame;
struct Graphics;

// Where and how a picture is drawn: the frame position of its top-left
// pixel and the loader parameters. For 8-bit pictures paletteFirst and
// paletteCount are the picture's system-palette entries; for true-colour
// pictures they select the transparency rule.
struct PictureParameters {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t paletteFirst = 256;
    std::int32_t paletteCount = 0;
    std::int32_t freshLoad = 0;
};

void drawBmp(Graphics& graphics, Frame& frame, std::span<const std::uint8_t> file,
             const PictureParameters& parameters);
void draw8p(Graphics& graphics, Frame& frame, std::span<const std::uint8_t> file,
            const PictureParameters& parameters);
void drawFc(const BitReaderTables& tables, Graphics& graphics, Frame& frame,
            std::span<const std::uint8_t> file, const PictureParameters& parameters);
void drawFd(const BitReaderTables& tables, Graphics& graphics, Frame& frame,
            std::span<const std::uint8_t> file, const PictureParameters& parameters);

// The palette of an 8-bit picture (256 entries of blue, green, red, flags)
// becomes the frame's; paletteBase follows the loader parameters and the
// remap table is rebuilt.
void setPicturePalette(const Graphics& graphics, Frame& frame,
                       std::span<const std::uint8_t> entries);

// Widens the screen's dirty rectangle by what a picture at (x, y) drew:
// picture columns [left, right) and rows [top, bottom).
void markPictureDirty(const Graphics& graphics, const Frame& frame, std::int64_t x, std::int64_t y,
                      std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom);

}  // namespace korvex
