#pragma once
// Builtins of the pixel primitives: pset (0x202), line (0x203), fill (0x204),
// copy (0x205), tcopy (0x206), alphafill (0x211), pget (0x214), tintcopy
// (0x217) and invcopy (0x21A). A frame number that names no frame makes the
// command do nothing (pget then yields -1).
namespace korvex {

class BuiltinTable;
struct Graphics;

void registerDrawingBuiltins(BuiltinTable& table, Graphics& graphics);

}  // namespace korvex
