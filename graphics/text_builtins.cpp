/*
 * Turns one script value into text of bounded length, then lets the frame number choose between
 * window title, warning and drawing.
 */
#include "graphics/text_builtins.h"

#include <cstdio>
#include <cstring>

#include "graphics/graphics.h"
#include "graphics/text_drawing.h"
#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/errors.h"
#include "script/value_text.h"

namespace korvex {
namespace {

constexpr std::size_t kPrintTextLimit = 1019;  // the text buffer holds 1020 bytes

void builtinPrint(Graphics& graphics, ScriptTask& task) {
    OwnedCell value = takeValue(task);
    std::string text = printText(value.get());
    TextParameters p;
    // Each read takes the next argument, so this order must stay; position, size and colours are
    // consumed even when the title or warning ignores them.
    p.edge = static_cast<std::uint32_t>(ngetint(task));
    p.colour = static_cast<std::uint32_t>(ngetint(task));
    p.height = ngetint(task);
    p.width = ngetint(task);
    p.y = ngetint(task);
    p.x = ngetint(task);
    std::int32_t frame = ngetint(task);
    if (frame == -2) {
        task.engine.host.setWindowTitle(text);
    } else if (frame == -1) {
        // A number that finds no frame below draws nothing, silently.
        scriptWarning(task, platform::sjis("情報"), text);
    } else if (Frame* target = graphics.frames.get(frame)) {
        drawText(graphics, *target, p, text);
    }
}

}  // namespace

std::string printText(const ValueCell* value) {
    std::string text;
    if (!value) {
        text = platform::sjis("未使用変数");
    } else if (value->type == TypeVoid) {
        text = "VOID";
    } else {
        text = defaultText(value);
    }
    // A text of 1020 bytes loses its last one; if that splits a double-byte character, drawText
    // steps over the lone lead byte as one byte.
    if (text.size() > kPrintTextLimit) text.resize(kPrintTextLimit);
    return text;
}

void registerTextBuiltins(BuiltinTable& table, Graphics& graphics) {
    table.add<builtinPrint>(0x207, graphics);
}

}  // namespace korvex
