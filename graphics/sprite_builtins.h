#pragma once
// Builtins of the sprites: spsource (0x301), spput (0x302), spget (0x303),
// spreset (0x304), spmove (0x306), layeroffset (0x308) and spwave (0x309).
// Sprite numbers outside the table and layers outside 0..3 are ignored;
// without a Screen the sprite commands do nothing (spget yields -1). The
// screen builtin (0x300) belongs to the display, which makes the Screen's
// sprite side with makeScreen (graphics/screen.h).
namespace korvex {

class BuiltinTable;
struct Graphics;

void registerSpriteBuiltins(BuiltinTable& table, Graphics& graphics);

}  // namespace korvex
