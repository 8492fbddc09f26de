#pragma once
// Builtins of the screen and its sprites: screen (0x300, its sprite side),
// spsource (0x301), spput (0x302), spget (0x303), spreset (0x304), spmove
// (0x306), layeroffset (0x308) and spwave (0x309). Sprite numbers outside
// the table and layers outside 0..3 are ignored; without a Screen the sprite
// commands do nothing (spget yields -1).
//
// The 0x300 registered here makes the Screen at the depth asked for; the
// display registers its own 0x300 after this one, which adds the depth rule
// and the screen mode around makeScreen (graphics/screen.h).
namespace korvex {

class BuiltinTable;
struct Graphics;

void registerSpriteBuiltins(BuiltinTable& table, Graphics& graphics);

}  // namespace korvex
