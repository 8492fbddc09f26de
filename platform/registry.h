#pragma once
// The per-user registry: named keys that hold named string values. Here it
// is an INI file, $XDG_CONFIG_HOME/korvex/registry.ini (~/.config without
// the variable), one section per key named as the key (for instance
// "[software\Vesk\Halvoran]") and one line "Name=Value" per value, the
// value as stored.
// Key and value names are compared without regard to ASCII case. Every
// change rewrites the whole file safely (platform/safe_write.h).
//
// Ownership: whoever makes a Registry owns it. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::platform {

struct RegistryValue {
    std::string name;
    std::string data;
    bool operator==(const RegistryValue&) const = default;
};

class Registry {
public:
    virtual ~Registry() = default;
    // The key's values in stored order; nothing when the key does not exist.
    virtual std::optional<std::vector<RegistryValue>> readKey(std::string_view key) = 0;
    // Sets values in the key (a name already there is replaced in place, a
    // new one added at the end). Without `createKey` a missing key is not
    // made and nothing is written. False when nothing could be written; a
    // value holding a line break or a zero byte is never written.
    virtual bool writeValues(std::string_view key, const std::vector<RegistryValue>& values,
                             bool createKey = false) = 0;
    // Removes the key with its values; true when there is no such key then.
    virtual bool removeKey(std::string_view key) = 0;
};

// Key and value names are the same when they differ only in ASCII case.
bool sameRegistryName(std::string_view a, std::string_view b);

// The registry file of the user: $XDG_CONFIG_HOME/korvex/registry.ini, where
// an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
std::filesystem::path userRegistryFile();

// A registry kept in `file`; the file and its folder are made by the first
// write that creates a key.
std::unique_ptr<Registry> makeRegistryFile(std::filesystem::path file);

// --- The file's text, for the file registry and its fuzz target ---

// One line of the file as it was read: a value line of a section, or any
// other line (blank, comment, unreadable), kept as it stands.
struct RegistryLine {
    std::string text;                    // the line without its line end
    std::optional<RegistryValue> value;  // set for "Name=Value" lines in a section
};
struct RegistrySection {
    std::string name;    // empty for the lines before the first section
    std::string header;  // its "[name]" line as read; empty for a new section
    std::vector<RegistryLine> lines;
};
struct RegistryText {
    std::vector<RegistrySection> sections;  // the first one is the unnamed lead
};

// Reads the file's text; every byte sequence is accepted.
RegistryText parseRegistryText(std::string_view text);
// The text again: lines as read (or as rewritten), each ending in a line feed.
std::string formatRegistryText(const RegistryText& text);

}  // namespace korvex::platform
