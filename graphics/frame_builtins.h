#pragma once
// Builtins of the frame table: frame (0x200), bmpload (0x201), killframe
// (0x20A), framelost (0x20B) and frameinfo (0x20C).
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvex {

class BuiltinTable;
struct GameFiles;
struct Graphics;

void registerFrameBuiltins(BuiltinTable& table, Graphics& graphics);

// The size and depth of a frame made for picture `name`: from the header of
// "pic\NAME.bmp" (8P, FC/FD or a Windows bitmap), else from the size stub
// "pic\NAME.xxx" (depth 24); nothing when neither file exists.
struct PictureSize {
    std::int32_t width, height, bitsPerPixel;
};
std::optional<PictureSize> pictureFrameSize(const GameFiles& files, std::string_view name);

}  // namespace korvex
