#pragma once
// The settings file "save\Halvoran.cfg" below the installation folder: 17
// Shift-JIS text lines in the order below, each ending in CR LF on disk as a
// Windows text-mode file writes them. Value lines are a number, "..." and a
// label; only the leading digits are read back. The first line is the
// running marker while a game runs and the clean-exit line after it ended,
// so a file that still says "running" at start-up tells of a crash.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "shell/environment_settings.h"

namespace korvex {

struct Engine;

// The first line while the game runs: 47 bytes ending in a bare line feed,
// written over the start of the file (it is longer than the clean-exit line).
std::string_view runningLine();

// The file's bytes for the settings as they are now.
std::string formatSettingsFile(const EnvironmentSettings& settings);

// Applies a file's bytes line by line: a running first line sets
// settingsState 2 and nothing else; a version other than 1 ends the
// reading; lines 3, 4, 8 and 10 (the DirectX choices) are read only without
// a registry key; a line without the digits its number needs keeps that
// setting. settingsState becomes 1 once line 16 was read (line 17, the
// font, may be missing: the font then stays).
void parseSettingsFile(std::string_view bytes, EnvironmentSettings& settings);

// Where the file is (or would be made): "save\Halvoran.cfg" below the
// installation folder, matched without regard to case.
std::filesystem::path settingsFilePath(const std::filesystem::path& installFolder);

// Reads the file; without one settingsState stays 0 and nothing changes.
void readSettingsFile(EnvironmentSettings& settings);

// The settings at the end of a run, only with a registry key (InstMode not
// -1): the file rewritten safely (a failure shows the warning box and keeps
// the old file), then in either case the key's DirectX values.
void writeSettingsFile(const EnvironmentSettings& settings, platform::Registry* registry,
                       Engine& engine);

// While the game runs the file starts with the running line. Written only
// when the settings were read or confirmed (settingsState 1) and the file
// will be rewritten at the end (a registry key exists): a marker nobody
// clears would send every later start into safe mode. A missing file stays
// missing.
void writeRunningMarker(const EnvironmentSettings& settings);

}  // namespace korvex
