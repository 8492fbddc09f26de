/*
 * Bridges script commands to the pixel primitives. Each handler takes its arguments from the task
 * in reverse of script order, looks the frame numbers up in graphics.frames and goes on only when
 * the frames exist. All arguments are taken before that check, so a command with a bad frame
 * number still consumes exactly what it was given. The templates let commands with the same
 * argument list share one handler, and registerDrawingBuiltins binds each handler to its command
 * number.
 */
#include "graphics/drawing_builtins.h"

#include "graphics/graphics.h"
#include "graphics/pixels.h"
#include "graphics/rect_copies.h"
#include "script/accessors.h"

namespace korvex {
namespace {

std::uint32_t ngetcolour(ScriptTask& task) { return static_cast<std::uint32_t>(ngetint(task)); }

void builtinPset(Graphics& graphics, ScriptTask& task) {
    std::uint32_t colour = ngetcolour(task);
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    Frame* frame = graphics.frames.get(ngetint(task));
    if (!frame) return;
    // The lock lasts for this one statement. markDrawn follows even when the lock fails, so a
    // frame without pixels still loses its picture name.
    if (FrameLock lock(*frame); lock) putPixel(graphics, *frame, x, y, colour);
    markDrawn(*frame);
}

void builtinLine(Graphics& graphics, ScriptTask& task) {
    std::uint32_t colour = ngetcolour(task);
    std::int32_t y2 = ngetint(task);
    std::int32_t x2 = ngetint(task);
    std::int32_t y1 = ngetint(task);
    std::int32_t x1 = ngetint(task);
    if (Frame* frame = graphics.frames.get(ngetint(task))) {
        line(graphics, *frame, x1, y1, x2, y2, colour);
    }
}

// fill and alphafill take the same arguments.
template <auto Draw>
void builtinRectangle(Graphics& graphics, ScriptTask& task) {
    std::uint32_t colour = ngetcolour(task);
    std::int32_t h = ngetint(task);
    std::int32_t w = ngetint(task);
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    if (Frame* frame = graphics.frames.get(ngetint(task))) {
        Draw(graphics, *frame, x, y, w, h, colour);
    }
}

void builtinPget(Graphics& graphics, ScriptTask& task) {
    std::int32_t y = ngetint(task);
    std::int32_t x = ngetint(task);
    Frame* frame = graphics.frames.get(ngetint(task));
    std::int32_t result = -1;
    if (frame) {
        // A point outside the frame leaves result at -1: in a 4 x 4 frame x = 4 gives -1, while x
        // = 3 reads a pixel.
        if (FrameLock lock(*frame); lock && frame->contains(x, y)) {
            // An 8-bit frame yields the palette index itself.
            result = static_cast<std::int32_t>(frame->bitsPerPixel == 8 ? *frame->pixelAddress(x, y)
                                                                        : getPixel(*frame, x, y));
        }
    }
    pushInt(task, result);
}

// The arguments of every rectangle copy: source frame, sx, sy, destination
// frame, dx, dy, w, h (tintcopy adds the tint).
struct CopyArguments {
    Frame* source;
    Frame* destination;
    std::int32_t sx, sy, dx, dy, w, h;
};

// The frame lookups sit between the coordinates because that is where the frame numbers stand in
// the argument list; moving one would read a coordinate as a frame number.
CopyArguments takeCopyArguments(Graphics& graphics, ScriptTask& task) {
    CopyArguments a{};
    a.h = ngetint(task);
    a.w = ngetint(task);
    a.dy = ngetint(task);
    a.dx = ngetint(task);
    a.destination = graphics.frames.get(ngetint(task));
    a.sy = ngetint(task);
    a.sx = ngetint(task);
    a.source = graphics.frames.get(ngetint(task));
    return a;
}

// Copy must take the destination before the source, although scripts name the source first.
template <auto Copy>
void builtinCopy(Graphics& graphics, ScriptTask& task) {
    CopyArguments a = takeCopyArguments(graphics, task);
    if (a.source && a.destination) {
        Copy(graphics, *a.destination, a.dx, a.dy, *a.source, a.sx, a.sy, a.w, a.h);
    }
}

void builtinTintCopy(Graphics& graphics, ScriptTask& task) {
    // The tint is the last script argument, so it has to be taken before the eight shared ones.
    std::uint32_t tint = ngetcolour(task);
    CopyArguments a = takeCopyArguments(graphics, task);
    if (a.source && a.destination) {
        tintedCopy(graphics, *a.destination, a.dx, a.dy, *a.source, a.sx, a.sy, a.w, a.h, tint);
    }
}

}  // namespace

void registerDrawingBuiltins(BuiltinTable& table, Graphics& graphics) {
    table.add<builtinPset>(0x202, graphics);
    table.add<builtinLine>(0x203, graphics);
    table.add<builtinRectangle<fill>>(0x204, graphics);
    table.add<builtinCopy<copy>>(0x205, graphics);
    table.add<builtinCopy<transparentCopy>>(0x206, graphics);
    table.add<builtinRectangle<alphaFill>>(0x211, graphics);
    table.add<builtinPget>(0x214, graphics);
    table.add<builtinTintCopy>(0x217, graphics);
    table.add<builtinCopy<invertedCopy>>(0x21A, graphics);
}

}  // namespace korvex
