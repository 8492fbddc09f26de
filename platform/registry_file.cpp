/*
 * Keeps the registry in one text file without caching it: each read, write or removal loads and
 * parses the file afresh, and a change edits the parsed sections and formats them all back through
 * writeFileSafely. Parsing keeps each line's text beside the value found in it, so comments and
 * unreadable lines survive a rewrite. The first section always stands for the lines before any
 * header; lookup and removal pass over it, and formatting writes no header for it.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/game_folder.h"
#include "platform/registry.h"
#include "platform/safe_write.h"

namespace korvex::platform {
namespace fs = std::filesystem;
namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// "[name]" gives the name; anything else nothing.
std::optional<std::string> sectionName(std::string_view line) {
    line = trimBlanks(line);
    // The length test keeps a lone "[" from counting as both brackets; "[]" passes and gives an
    // empty name.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return std::string(line.substr(1, line.size() - 2));
}

// "Name=Value": the name without surrounding blanks, the value as stored.
std::optional<RegistryValue> valueLine(std::string_view line) {
    std::string_view lead = trimBlanks(line);
    if (lead.empty() || lead.front() == ';' || lead.front() == '#') return std::nullopt;
    // The first equals sign splits the untrimmed line, so the value keeps its blanks and any
    // further signs: "A = b=c" gives the name "A" and the value " b=c".
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string_view name = trimBlanks(line.substr(0, equals));
    if (name.empty()) return std::nullopt;
    return RegistryValue{std::string(name), std::string(line.substr(equals + 1))};
}

// Refuses what would not read back the same: a line break would split the line, an equals sign in
// the name would move the split, and a leading bracket or comment sign could change the kind of
// line.
bool storable(const RegistryValue& value) {
    auto plain = [](std::string_view s) {
        return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
    };
    return plain(value.name) && plain(value.data) && !trimBlanks(value.name).empty() &&
           trimBlanks(value.name) == value.name && value.name.find('=') == std::string::npos &&
           value.name.front() != '[' && value.name.front() != ';' && value.name.front() != '#';
}

RegistrySection* findSection(RegistryText& text, std::string_view key) {
    // Starts at 1 so that an empty key cannot match the unnamed lead. Of sections with the same
    // name the first wins.
    for (std::size_t i = 1; i < text.sections.size(); ++i) {
        if (sameRegistryName(text.sections[i].name, key)) return &text.sections[i];
    }
    return nullptr;
}

void setValue(RegistrySection& section, const RegistryValue& value) {
    RegistryLine line{value.name + "=" + value.data, value};
    for (RegistryLine& old : section.lines) {
        if (old.value && sameRegistryName(old.value->name, value.name)) {
            old = line;
            return;
        }
    }
    // After the last value line, so that blank lines between sections stay there.
    auto at = section.lines.end();
    // With the lines "A=1" and a blank one, this steps from 2 back to 1, so the new value lands
    // before the blank. A section without values takes it at the top.
    while (at != section.lines.begin() && !(at - 1)->value)
        --at;
    section.lines.insert(at, line);
}

class RegistryFile final : public Registry {
public:
    explicit RegistryFile(fs::path file) : file_(std::move(file)) {}

    std::optional<std::vector<RegistryValue>> readKey(std::string_view key) override {
        RegistryText text = load();
        RegistrySection* section = findSection(text, key);
        if (!section) return std::nullopt;
        std::vector<RegistryValue> values;
        for (const RegistryLine& line : section->lines) {
            if (line.value) values.push_back(*line.value);
        }
        return values;
    }

    bool writeValues(std::string_view key, const std::vector<RegistryValue>& values,
                     bool createKey) override {
        RegistryText text = load();
        RegistrySection* section = findSection(text, key);
        if (!section) {
            if (!createKey) return false;
            text.sections.push_back({std::string(key), {}, {}});
            section = &text.sections.back();
        }
        for (const RegistryValue& value : values) {
            if (storable(value)) setValue(*section, value);
        }
        return save(text);
    }

    bool removeKey(std::string_view key) override {
        RegistryText text = load();
        std::size_t before = text.sections.size();
        // Drops every section of that name, since a duplicate left behind would become the key at
        // the next read.
        std::erase_if(text.sections, [&](const RegistrySection& s) {
            return &s != &text.sections.front() && sameRegistryName(s.name, key);
        });
        return text.sections.size() == before || save(text);
    }

private:
    RegistryText load() const {
        std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(file_);
        if (!bytes) return parseRegistryText({});
        return parseRegistryText(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }

    bool save(const RegistryText& text) const {
        std::error_code ec;
        // An error here is not checked: without the folder the write below fails and gives false.
        fs::create_directories(file_.parent_path(), ec);
        std::string bytes = formatRegistryText(text);
        return writeFileSafely(
            file_, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }

    fs::path file_;
};

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return "/";
}

}  // namespace

bool sameRegistryName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

RegistryText parseRegistryText(std::string_view text) {
    RegistryText result;
    result.sections.push_back({});
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // On a last line without a line feed, end + 1 would wrap to 0 and the loop would never
        // finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && line.back() == '\r')  // CR LF line ends, and stray CRs
            line.remove_suffix(1);
        if (std::optional<std::string> name = sectionName(line)) {
            result.sections.push_back({*name, std::string(line), {}});
            continue;
        }
        RegistryLine kept{std::string(line), std::nullopt};
        if (result.sections.size() > 1) kept.value = valueLine(line);
        result.sections.back().lines.push_back(std::move(kept));
    }
    return result;
}

std::string formatRegistryText(const RegistryText& text) {
    std::string out;
    for (const RegistrySection& section : text.sections) {
        if (&section != &text.sections.front()) {
            // A header that was read goes back as it stood, blanks included; only a section made
            // by writeValues has none and gets one built from its name.
            out += (section.header.empty() ? "[" + section.name + "]" : section.header) + "\n";
        }
        for (const RegistryLine& line : section.lines)
            out += line.text + "\n";
    }
    return out;
}

fs::path userRegistryFile() {
    fs::path base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) base = config;
    // An empty path is not absolute either, so this one test covers the unset and the empty
    // variable.
    if (!base.is_absolute()) base = homeFolder() / ".config";
    return base / "korvex" / "registry.ini";
}

std::unique_ptr<Registry> makeRegistryFile(fs::path file) {
    return std::make_unique<RegistryFile>(std::move(file));
}

}  // namespace korvex::platform
