#pragma once
// LoadPicture: draws picture "pic\NAME.bmp" into a frame. The first two
// bytes of the file tell BMP, 8P, FC or FD apart whatever its name says.
#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/pictures/picture_draw.h"

namespace korvex {

struct BitReaderTables;
struct Engine;
struct Frame;
struct Graphics;

// The loader parameters paletteFirst, paletteCount and freshLoad become the
// frame's, where palette set-up and palette placement read them.
void storeLoaderParameters(Frame& frame, const PictureParameters& parameters);

// Stores the loader parameters, then draws a whole picture file held in
// memory into the frame, by its kind; a file of no known kind draws nothing. False only when an
// "Fc" file fails its check byte (nothing is drawn then). Shows no message.
bool drawPicture(const BitReaderTables& tables, Graphics& graphics, Frame& frame,
                 std::span<const std::uint8_t> file, const PictureParameters& parameters);

// Stores the loader parameters in the frame, reads "pic\NAME.bmp" through
// the game's files and draws it. A missing file shows the warning "絵の
// 読み込み"; a damaged "Fc" file the box "画像展開時のエラー".
void loadPicture(const BitReaderTables& tables, Engine& engine, Graphics& graphics, Frame& frame,
                 const PictureParameters& parameters, std::string_view name);

// Makes loadPicture the graphics state's picture loader, with bit reader
// tables built here once for the whole run.
void installPictureLoader(Graphics& graphics);

}  // namespace korvex
