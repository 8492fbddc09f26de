#pragma once
// The tables through which the 32 translucent colours of an 8-bit picture
// are drawn into 8-bit frames: the remap table (each translucent colour's
// nearest solid colour among the picture's own system-palette entries) and
// the blend table (each translucent colour mixed over each destination
// index, as the nearest free system-palette entry).
namespace korvex {

struct Frame;
struct Graphics;

// Rebuilds frame.remapTable from the frame palette, paletteFirst and
// paletteCount; does nothing in translucencyMode 2. Called by the picture
// decoders after they read a palette.
void rebuildRemapTable(const Graphics& graphics, Frame& frame);

// Brings frame.blendTable up to date with the system palette when the
// palette changed or the frame's blendTableState is not 3. Clears the system
// palette's changed flag.
void refreshBlendTable(Graphics& graphics, Frame& frame);

}  // namespace korvex
