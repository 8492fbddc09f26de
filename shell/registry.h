#pragma once
// The game's registry key "software\Vesk\Halvoran": the installer writes
// InstMode and InstPath, the runtime reads them with the DirectX choices and
// writes the DirectX choices back. Every value is a short string read code
// by code, without validation, as the installer's and the runtime's own
// writes make them.
#include <filesystem>
#include <string_view>

#include "platform/registry.h"
#include "shell/environment_settings.h"

namespace korvex {

inline constexpr std::string_view kRegistryKey = "software\\Vesk\\Halvoran";

// InstMode -1 and the program folder as the installation folder, then the
// key's values in stored order (a relative InstPath is taken from the
// program folder). Without a registry or a key nothing else changes.
void readRegistry(platform::Registry* registry, const std::filesystem::path& programFolder,
                  EnvironmentSettings& settings);

// DD_Mode, DD_Memory, DD_ColorDepth and DS_Mode into the existing key;
// nothing when there is no key.
void writeRegistry(platform::Registry* registry, const EnvironmentSettings& settings);

// What an installer writes: InstMode (one digit) and InstPath (the
// absolute game folder), the key made as needed. False when the registry
// file cannot be written.
bool registerGame(platform::Registry& registry, const std::filesystem::path& gameFolder,
                  int instMode);

// Removes the key; true when it is gone.
bool unregisterGame(platform::Registry& registry);

}  // namespace korvex
