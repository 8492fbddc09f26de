#pragma once
// The help menu's boxes: the version box (five lines from the program's
// version information) and the environment box (DirectX version, display
// device and mode, sound device, installation). Texts are Shift-JIS.
#include <cstdint>
#include <filesystem>
#include <string>

namespace korvex {

// The program's own version information; an empty field is missing.
struct VersionInfo {
    std::string productName;
    std::string originalFilename;
    std::string fileVersion;
    std::string legalCopyright;
    std::string companyName;
};

// This build's version information (UTF-8).
VersionInfo programVersionInfo();

std::string versionBoxCaption();
// Each field on its line, or the line for a missing field. Fields are UTF-8.
std::string versionBoxText(const VersionInfo& info);

// What the environment box reads.
struct EnvironmentFacts {
    std::uint32_t directXVersion = 0;
    std::uint32_t directXRevision = 0;
    bool directDraw = false;
    std::int32_t ddMemory = 1;
    std::int32_t screenDepth = 32;
    bool fullScreen = false;
    std::int32_t dsMode = 0;
    std::int32_t instMode = -1;
    std::filesystem::path installFolder;
};

std::string environmentBoxCaption();
std::string environmentBoxText(const EnvironmentFacts& facts);

}  // namespace korvex
