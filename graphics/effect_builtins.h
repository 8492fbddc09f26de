#pragma once
// Builtins of the transitions and filters: dissolvefill (0x20D),
// dissolvecopy (0x20E), crossfade (0x20F), blur (0x210), alphacopy (0x212),
// ripple (0x213), stretch (0x215), mosaic (0x216), maskfade (0x218),
// displace (0x219) and subpixelcopy (0x21B). None yields a result; a frame
// number that names no frame makes the command do nothing.
namespace korvex {

class BuiltinTable;
struct Graphics;

void registerEffectBuiltins(BuiltinTable& table, Graphics& graphics);

}  // namespace korvex
