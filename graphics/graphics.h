#pragma once
// The graphics subsystem's state: the frame table, the system palette, and
// the settings the drawing code reads. One plain struct, owned by the
// Runtime and passed to every graphics operation and builtin.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/composition_settings.h"
#include "graphics/dither_matrix.h"
#include "graphics/effect_kernels.h"
#include "graphics/frame.h"
#include "graphics/screen.h"
#include "graphics/system_palette.h"
#include "graphics/text_state.h"

namespace korvex {

struct Engine;

// Draws picture `name` ("pic\NAME.bmp") into a frame at (x, y) with the
// loader parameters paletteFirst, paletteCount and freshLoad.
using PictureLoader =
    std::function<void(Engine& engine, Graphics& graphics, Frame& frame, std::int32_t x,
                       std::int32_t y, std::string_view name, std::int32_t paletteFirst,
                       std::int32_t paletteCount, std::int32_t freshLoad)>;

struct Graphics {
    FrameTable frames;
    SystemPalette systemPalette;

    // How the 32 translucent colours of 8-bit pictures are drawn into 8-bit
    // frames: 0 remapped to solid colours, 1 remapped to a checkerboard, 2 as stored.
    std::int32_t translucencyMode = 2;
    // The depth of frames made with depth 0 (the screen's depth).
    std::int32_t screenDepth = 32;

    // The face name of the font for script text (Shift-JIS, at most 255
    // bytes); empty until the settings or the start-up rule choose one.
    std::string textFont;
    // Fonts, glyph buffer, shades and glyph cache of the text drawing.
    TextState text;

    // Built at start-up (buildDitherMatrix); all zero until then.
    DitherMatrix ditherMatrix{};

    // The row loops of the transitions and the blur, chosen for the
    // processor at start-up (chooseEffectKernels); the plain set until then.
    const EffectKernels* effectKernels = &portableEffectKernels();
    // Whether the processor has MMX: the 16-bit mask fade then weights every
    // pixel by its own mask byte instead of every pair by the first's.
    bool processorHasMmx = false;

    // Pixel bytes of all frames, for the statistics overlay.
    std::int64_t frameMemory = 0;
    // Frames that would take frameMemory beyond this get no pixels, as when
    // an allocation fails, so that a script making frames without end
    // cannot take the machine's memory (512 full-screen 32-bit frames fit).
    std::int64_t frameMemoryLimit = std::int64_t{1} << 30;

    // The screen the sprites are composed into (builtin 0x300); null until made.
    std::unique_ptr<Screen> screen;
    // Layer offsets and the base sprite's wave.
    CompositionSettings composition;

    // The frame shown by the first sprite of the display list, -1 for none;
    // kept up to date by the sprite commands. Drawing into it widens the
    // screen's dirty rectangle through markScreenDirty, which makeScreen
    // installs.
    std::int32_t baseFrame = -1;
    std::function<void(std::int32_t x, std::int32_t y)> markScreenDirty;

    // The picture decoders, installed by whoever registers them; bmpload
    // sizes and makes frames without them but draws nothing.
    PictureLoader loadPicture;
};

}  // namespace korvex
