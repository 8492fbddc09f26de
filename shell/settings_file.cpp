/*
 * Turns the environment settings into the text of the settings file and back, and moves that text
 * to and from the disk. One table, kValueLines, drives both directions: formatSettingsFile calls
 * each row's writer, parseSettingsFile gives each row the next line, so row order is line order.
 * The first byte of the file carries the state between runs: writeRunningMarker puts a '!' there,
 * writeSettingsFile puts the '#' line back at the end, and a '!' found by the parser becomes
 * settingsState 2.
 */
#include "shell/settings_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "platform/game_folder.h"
#include "platform/safe_write.h"
#include "platform/text_encoding.h"
#include "script/errors.h"
#include "shell/registry.h"

namespace korvex {
namespace {

using platform::sjis;

constexpr std::string_view kGamePath = "save\\Halvoran.cfg";
constexpr std::size_t kLineLimit = 255;  // bytes of one line as it is read back
constexpr std::int32_t kVersion = 1;

// Lines 3 to 16: "NUMBER...LABEL". The number is written in `width` digits
// (zero-padded for widths 2 and 3) and read back from the same number of
// leading digits, which `read` receives as one value.
struct ValueLine {
    const char* label;  // UTF-8
    int width;
    bool directX;  // read only without a registry key (the registry has it)
    std::int32_t (*written)(const EnvironmentSettings&);
    void (*read)(EnvironmentSettings&, std::int32_t digits);
};

// Row order is the file format: moving or inserting a row makes existing files assign numbers to
// the wrong settings unless kVersion changes too. The two values stored one higher can be -1 in
// memory, and leadingDigits takes no minus sign; adding 1 turns -1 into the digit 0.
constexpr std::array<ValueLine, 14> kValueLines{{
    {"DirectX 使用フラグ", 1, true, [](const EnvironmentSettings& s) { return s.display.ddMode; },
     [](EnvironmentSettings& s, std::int32_t v) { s.display.ddMode = v; }},
    {"DirectX メモリモード（ビデオ／メインメモリ）", 1, true,
     [](const EnvironmentSettings& s) { return s.display.ddMemory; },
     [](EnvironmentSettings& s, std::int32_t v) { s.display.ddMemory = v; }},
    // Stored one higher; a stored 0 or 2 means on, to be opened again.
    {"ジョイスティック", 1, false,
     [](const EnvironmentSettings& s) { return s.shell.joystick + 1; },
     [](EnvironmentSettings& s, std::int32_t v) { s.shell.joystick = v - 1 == 1 ? -1 : v - 1; }},
    {"MIDIスイッチ", 1, false, [](const EnvironmentSettings& s) { return s.sound.midiSwitch; },
     [](EnvironmentSettings& s, std::int32_t v) { s.sound.midiSwitch = v; }},
    {"PCM音源スイッチ", 1, false, [](const EnvironmentSettings& s) { return s.sound.pcmSwitch; },
     [](EnvironmentSettings& s, std::int32_t v) { s.sound.pcmSwitch = v; }},
    // Stored one higher; only "prohibited" survives, "in use" starts unused.
    {"DirectSoundスイッチ", 1, true,
     [](const EnvironmentSettings& s) { return s.sound.dsMode + 1; },
     [](EnvironmentSettings& s, std::int32_t v) { s.sound.dsMode = v - 1 == -1 ? -1 : 0; }},
    {"ウィンドウモード", 1, false,
     [](const EnvironmentSettings& s) { return s.display.screenMode; },
     [](EnvironmentSettings& s, std::int32_t v) { s.display.startScreenMode = v; }},
    {"色ビット数モード", 2, true,
     [](const EnvironmentSettings& s) { return s.display.ddColorDepth; },
     [](EnvironmentSettings& s, std::int32_t v) { setColorDepth(s, v); }},
    {"半透明モード", 1, false,
     [](const EnvironmentSettings& s) { return s.graphics.translucencyMode; },
     [](EnvironmentSettings& s, std::int32_t v) { s.graphics.translucencyMode = v; }},
    {"ズーム", 1, false, [](const EnvironmentSettings& s) { return s.display.zoom; },
     [](EnvironmentSettings& s, std::int32_t v) { s.display.zoom = v; }},
    {"レート制限", 2, false, [](const EnvironmentSettings& s) { return s.display.frameRateLimit; },
     [](EnvironmentSettings& s, std::int32_t v) { s.display.frameRateLimit = v; }},
    {"レート表示", 1, false,
     [](const EnvironmentSettings& s) {
         return static_cast<std::int32_t>(s.display.showFrameRate);
     },
     [](EnvironmentSettings& s, std::int32_t v) { s.display.showFrameRate = v != 0; }},
    {"ＶＳＹＮＣに同期", 1, false, [](const EnvironmentSettings& s) { return s.display.vsyncWait; },
     [](EnvironmentSettings& s, std::int32_t v) { s.display.vsyncWait = v; }},
    {"フリップを使用", 1, false, [](const EnvironmentSettings& s) { return s.display.flipMode; },
     [](EnvironmentSettings& s, std::int32_t v) { s.display.flipMode = v; }},
}};

constexpr const char* kCleanExitLine = "# 残念ですが、正常終了しました\n";
constexpr const char* kRunningLine = "! 実行中です（実行中で無いなら、異常終了です）\n";
constexpr const char* kVersionLabel = "環境ファイルバージョン";

// The width is a minimum, so a value must fit it to be read back whole: 1 at width 3 gives
// "001...", which leadingDigits reads as 1 again.
std::string numberLine(std::int32_t value, int width, const char* label) {
    char number[16];
    std::snprintf(number, sizeof number, width > 1 ? "%0*d" : "%*d", width, value);
    return std::string(number) + "..." + sjis(label) + "\n";
}

// The value of the first `count` bytes when all are digits.
std::optional<std::int32_t> leadingDigits(std::string_view line, int count) {
    std::int32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // The length test comes first so that a short line is not indexed past its end. "1..."
        // with count 2 stops at the dot and gives nothing rather than 1.
        if (static_cast<std::size_t>(i) >= line.size() || line[i] < '0' || line[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (line[i] - '0');
    }
    return value;
}

// The lines of a file read in text mode: CR LF becomes LF, and a line is
// at most 255 bytes (a longer one goes on as the next line), its line feed
// included when it fits.
class TextModeLines {
public:
    explicit TextModeLines(std::string_view bytes) {
        text_.reserve(bytes.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
            text_ += bytes[i];
        }
    }
    // The view points into text_, so it holds only as long as this object does.
    std::optional<std::string_view> next() {
        if (at_ >= text_.size()) return std::nullopt;
        std::string_view rest = std::string_view(text_).substr(at_);
        std::size_t end = rest.find('\n');
        std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
        // A line of 300 bytes and its line feed comes out as 255 bytes, then 46. The length is at
        // least 1 here, so repeated calls reach the end.
        length = std::min(length, kLineLimit);
        at_ += length;
        return rest.substr(0, length);
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

// A Windows text-mode write: every line feed goes to the disk as CR LF.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 32);
    for (char c : text) {
        // Expects bare line feeds: a CR LF already in the text would become CR CR LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

std::string_view runningLine() {
    static const std::string line = sjis(kRunningLine);
    return line;
}

std::string formatSettingsFile(const EnvironmentSettings& settings) {
    std::string text = sjis(kCleanExitLine);
    text += numberLine(kVersion, 3, kVersionLabel);
    for (const ValueLine& line : kValueLines)
        text += numberLine(line.written(settings), line.width, line.label);
    // The font name is stored as the bytes it holds, without sjis, and no line feed is added after
    // it; the parser accepts the last line with or without one.
    text += settings.graphics.textFont;
    return withCrLf(text);
}

// Values go straight into settings as their lines are read, so a file that ends early leaves the
// earlier ones applied while settingsState keeps its old value.
void parseSettingsFile(std::string_view bytes, EnvironmentSettings& settings) {
    TextModeLines lines(bytes);
    std::optional<std::string_view> marker = lines.next();
    if (!marker) return;
    // Must come before the version test, since the running marker overwrites part of the version
    // line too.
    if (!marker->empty() && marker->front() == '!') {
        settings.shell.settingsState = 2;
        return;
    }
    std::optional<std::string_view> versionLine = lines.next();
    // An empty result also compares unequal to kVersion, so a line without three leading digits
    // ends the reading as a wrong version does.
    if (!versionLine || leadingDigits(*versionLine, 3) != kVersion) return;
    bool noRegistryKey = settings.shell.instMode == -1;
    for (const ValueLine& rule : kValueLines) {
        std::optional<std::string_view> line = lines.next();
        if (!line) return;
        // Skipped only after its line was taken; testing this before next() would hand the rows
        // after it the wrong lines.
        if (rule.directX && !noRegistryKey) continue;
        if (std::optional<std::int32_t> value = leadingDigits(*line, rule.width)) {
            rule.read(settings, *value);
        }
    }
    if (std::optional<std::string_view> font = lines.next()) {
        if (!font->empty() && font->back() == '\n') font->remove_suffix(1);
        if (!font->empty()) settings.graphics.textFont = std::string(*font);
    }
    settings.shell.settingsState = 1;
}

std::filesystem::path settingsFilePath(const std::filesystem::path& installFolder) {
    platform::GameFolder folder(installFolder);
    if (auto existing = folder.find(kGamePath)) return *existing;
    if (auto place = folder.placeFor(kGamePath)) return *place;
    return installFolder / "save" / "Halvoran.cfg";
}

void readSettingsFile(EnvironmentSettings& settings) {
    auto path = platform::GameFolder(settings.shell.installFolder).find(kGamePath);
    if (!path) return;
    std::optional<std::vector<std::uint8_t>> bytes = platform::readWholeFile(*path);
    if (!bytes) return;
    parseSettingsFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                      settings);
}

void writeSettingsFile(const EnvironmentSettings& settings, platform::Registry* registry,
                       Engine& engine) {
    // writeRunningMarker makes the same test, so a marker is set only in runs where this function
    // would go on to replace the file.
    if (settings.shell.instMode == -1) return;
    std::string bytes = formatSettingsFile(settings);
    if (!platform::writeFileSafely(
            settingsFilePath(settings.shell.installFolder),
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
        warningBox(engine, sjis("環境設定ファイルの保存"),
                   sjis("環境設定ファイルの保存に失敗しました\n"
                        "\t１）ファイルが書き込み禁止属性になっている\n"
                        "\t２）ドライブが書き込み禁止設定になっている（リムーバブルメディアなど）\n"
                        "\t３）インストールフォルダに障害がある（ＣＤのインストーラでチェックしてく"
                        "ださい）\n"
                        "といった原因が考えられます"));
    }
    // With a key present the parser skips the DirectX rows, so at the next start these values have
    // to come from the registry, not from the file.
    writeRegistry(registry, settings);
}

void writeRunningMarker(const EnvironmentSettings& settings) {
    if (settings.shell.settingsState != 1 || settings.shell.instMode == -1) return;
    auto path = platform::GameFolder(settings.shell.installFolder).find(kGamePath);
    if (!path) return;
    std::optional<std::vector<std::uint8_t>> bytes = platform::readWholeFile(*path);
    if (!bytes) return;
    // The file is replaced whole rather than written in place, so that a
    // kill leaves it old or new and a hard link's other names keep theirs.
    std::string_view line = runningLine();
    // A file shorter than the marker is lengthened first; the copy below would otherwise write
    // past its end.
    if (bytes->size() < line.size()) bytes->resize(line.size());
    // After formatSettingsFile the first line takes 32 bytes on disk, so the 47 bytes also cover
    // the first 15 of the version line. The parser stops at the '!' and does not get to what is
    // left of it.
    std::copy(line.begin(), line.end(), bytes->begin());
    platform::writeFileSafely(*path, *bytes);
}

}  // namespace korvex
