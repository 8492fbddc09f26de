/*
 * Turns script failures into message boxes that say where the task stood. Errors and warnings
 * share one path to the host's box and differ only in that an error also marks the task as ended.
 * Nothing is thrown, so the calling code runs on after the box and must return by itself.
 */
#include "script/errors.h"

#include <cstdio>
#include <string>

#include "platform/text_encoding.h"
#include "script/engine.h"

namespace korvex {
namespace {

void reportError(ScriptTask& task, std::string_view label, std::string_view message) {
    std::string caption(label);
    char position[64];
    std::snprintf(position, sizeof position, " in %d(%d:", task.lineNumber, task.object.pc);
    caption += position;
    caption += task.sourceName ? *task.sourceName : std::string("(null)");
    caption += ')';
    warningBox(task.engine, caption, message);
}

}  // namespace

void scriptError(ScriptTask& task, std::string_view label, std::string_view message) {
    reportError(task, label, message);
    task.ended = 1;
}

void scriptWarning(ScriptTask& task, std::string_view label, std::string_view message) {
    reportError(task, label, message);
}

void scriptErrorText(ScriptTask& task, const char* label, const char* message) {
    scriptError(task, platform::sjis(label), platform::sjis(message));
}

void scriptWarningText(ScriptTask& task, const char* label, const char* message) {
    scriptWarning(task, platform::sjis(label), platform::sjis(message));
}

std::string messageWith(const char* utf8Template, std::string_view value) {
    std::string text = platform::sjis(utf8Template);
    std::size_t at = text.find("%s");
    // Replaced once only, so a "%s" inside the value stays as it is.
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

void warningBox(Engine& engine, std::string_view caption, std::string_view text) {
    engine.host.messageBox(platform::BoxKind::warning, platform::BoxButtons::ok, caption, text);
}

void infoBox(Engine& engine, std::string_view caption, std::string_view text) {
    engine.host.messageBox(platform::BoxKind::info, platform::BoxButtons::ok, caption, text);
}

}  // namespace korvex
