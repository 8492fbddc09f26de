#pragma once
// Runtime errors and the engine's shared message boxes. Texts are Shift-JIS.
#include <string>
#include <string_view>

namespace korvex {

struct Engine;
struct ScriptTask;

// A warning box captioned "label in line(offset:source)"; the task ends after
// its current step.
void scriptError(ScriptTask& task, std::string_view label, std::string_view message);
// The same box; the task goes on.
void scriptWarning(ScriptTask& task, std::string_view label, std::string_view message);

// scriptError and scriptWarning for a label and message written in our
// sources (UTF-8), converted here. Kept out of line so that the hot paths
// that may report them stay small.
[[gnu::cold, gnu::noinline]] void scriptErrorText(ScriptTask& task, const char* label,
                                                  const char* message);
[[gnu::cold, gnu::noinline]] void scriptWarningText(ScriptTask& task, const char* label,
                                                    const char* message);

// A message written in our sources (UTF-8) as Shift-JIS, with its "%s" (the
// first one) replaced by `value`, Shift-JIS bytes taken as they are.
std::string messageWith(const char* utf8Template, std::string_view value);

// Modal boxes with an OK button and the warning or information icon.
void warningBox(Engine& engine, std::string_view caption, std::string_view text);
void infoBox(Engine& engine, std::string_view caption, std::string_view text);

}  // namespace korvex
