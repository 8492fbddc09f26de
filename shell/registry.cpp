/*
 * Translates between the settings and short strings under one registry key, where a number is held
 * as the codes of its digits. Reading sets defaults first and then applies the stored values one
 * after the other; writing puts back the four DirectX values with the same offsets. The
 * installer's two values are written and removed by separate functions.
 */
#include "shell/registry.h"

#include <cstdint>
#include <string>

namespace korvex {
namespace {

// Names and data longer than this (with their terminating zero) end the
// enumeration of the key's values, as a full buffer does.
constexpr std::size_t kValueBuffer = 260;

// The code at `i` of a value string; the terminating zero past its end.
std::int32_t code(std::string_view data, std::size_t i) {
    // The cast keeps bytes from 0x80 up positive. An empty InstMode reads as 0 - 0x30 = -48.
    return i < data.size() ? static_cast<unsigned char>(data[i]) : 0;
}

void applyValue(const platform::RegistryValue& value, const std::filesystem::path& programFolder,
                EnvironmentSettings& s) {
    std::string_view data = value.data;
    if (platform::sameRegistryName(value.name, "InstMode")) {
        s.shell.instMode = code(data, 0) - 0x30;
    } else if (platform::sameRegistryName(value.name, "InstPath")) {
        // An absolute InstPath replaces the program folder, as operator/ does for paths.
        s.shell.installFolder = programFolder / std::filesystem::path(value.data);
    } else if (platform::sameRegistryName(value.name, "DD_Mode")) {
        s.display.ddMode = code(data, 0) - 0x30;
    } else if (platform::sameRegistryName(value.name, "DD_Memory")) {
        s.display.ddMemory = code(data, 0) - 0x30;
    } else if (platform::sameRegistryName(value.name, "DD_ColorDepth")) {
        // 528 is 11 * 0x30, the offset of both digits together: "16" gives 10 * 49 + 54 - 528 =
        // 16.
        setColorDepth(s, 10 * code(data, 0) + code(data, 1) - 528);
    } else if (platform::sameRegistryName(value.name, "DS_Mode")) {
        // Counted from "1", unlike the other modes: "1" is stored for 0 and "0" for -1.
        s.sound.dsMode = code(data, 0) - 0x31;
    }
}

std::string oneCharacter(std::int32_t c) { return std::string(1, static_cast<char>(c)); }

}  // namespace

void readRegistry(platform::Registry* registry, const std::filesystem::path& programFolder,
                  EnvironmentSettings& settings) {
    // Set before the tests for a registry and a key, so these defaults hold without either.
    settings.shell.instMode = -1;
    settings.shell.installFolder = programFolder;
    if (!registry) return;
    auto values = registry->readKey(kRegistryKey);
    if (!values) return;
    for (const platform::RegistryValue& value : *values) {
        // A break, not a skip: values stored after an overlong one are ignored too. The longest
        // accepted text has 259 bytes.
        if (value.name.size() >= kValueBuffer || value.data.size() >= kValueBuffer) break;
        applyValue(value, programFolder, settings);
    }
}

void writeRegistry(platform::Registry* registry, const EnvironmentSettings& settings) {
    if (!registry) return;
    std::int32_t depth = settings.display.ddColorDepth;
    registry->writeValues(
        kRegistryKey,
        {{"DD_Mode", oneCharacter(0x30 + settings.display.ddMode)},
         {"DD_Memory", oneCharacter(0x30 + settings.display.ddMemory)},
         {"DD_ColorDepth", oneCharacter(0x30 + depth / 10) + oneCharacter(0x30 + depth % 10)},
         {"DS_Mode", oneCharacter(0x31 + settings.sound.dsMode)}});
}

bool registerGame(platform::Registry& registry, const std::filesystem::path& gameFolder,
                  int instMode) {
    std::filesystem::path folder = std::filesystem::absolute(gameFolder).lexically_normal();
    std::string path = folder.string();
    // Normalising keeps a trailing slash, so it is cut here; the size test leaves the root "/" as
    // it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return registry.writeValues(kRegistryKey,
                                {{"InstMode", std::to_string(instMode)}, {"InstPath", path}}, true);
}

bool unregisterGame(platform::Registry& registry) { return registry.removeKey(kRegistryKey); }

}  // namespace korvex
