#include "script/file_builtins.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/file_time.h"
#include "platform/safe_write.h"
#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/errors.h"
#include "script/save_encoding.h"
#include "script/saved_record.h"

namespace korvex {
namespace {

using platform::sjis;

constexpr const char* kNotOpen = "開いていないファイルを指定しました";
constexpr const char* kTooLarge = "ファイルが大きすぎます";

// The full path shown in messages: the install folder and the game path with
// its backslashes (never a two-byte character's second byte) shown as '/'.
std::string shownPath(const Engine& engine, std::string_view gamePath) {
    std::string root = engine.files.install.root().string();
    std::string shown = platform::utf8ToSjis(root).value_or(root);
    shown += '/';
    for (std::size_t i = 0; i < gamePath.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(gamePath[i]);
        if (platform::isSjisLeadByte(b) && i + 1 < gamePath.size()) {
            shown += gamePath.substr(i++, 2);
        } else {
            shown += b == '\\' ? '/' : gamePath[i];
        }
    }
    return shown;
}

// Pops a handle; a number that names no open file is a runtime error.
DataFile* takeFile(ScriptTask& task, const char* label) {
    std::int32_t handle = ngetint(task);
    DataFile* file = task.engine.dataFiles.find(handle);
    if (!file) scriptError(task, label, sjis(kNotOpen));
    return file;
}

std::optional<std::vector<std::uint8_t>> readWhole(Engine& engine, const std::string& gamePath) {
    try {
        return openInstallFile(engine.files, gamePath);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The content of a save file, or nothing when it is missing or garbled; a
// garbled one is reported once.
std::optional<std::vector<std::uint8_t>> readSave(Engine& engine, const std::string& gamePath) {
    std::optional<std::vector<std::uint8_t>> file = readWhole(engine, gamePath);
    if (!file) return std::nullopt;
    DecodedSave decoded;
    try {
        decoded = decodeSave(*file);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (decoded.status != SaveDecodeStatus::ok) {
        warningBox(engine, sjis("ゲームデータの読み込み"), sjis("データが化けています"));
        return std::nullopt;
    }
    return std::move(decoded.content);
}

void builtinFopen(ScriptTask& task) {
    std::int32_t mode = ngetint(task);
    OwnedCell name = takeValue(task);
    if (mode < DataFile::dataRead || mode > DataFile::saveWrite) {
        scriptError(task, "fopen", sjis("モード指定が変です"));
        pushInt(task, -1);
        return;
    }
    if (!name.is(TypeString)) {
        if (name) scriptError(task, "fopen", sjis("ファイル名が文字列ではありません"));
        pushInt(task, -1);
        return;
    }
    bool save = mode == DataFile::saveRead || mode == DataFile::saveWrite;
    DataFile file;
    file.mode = mode;
    file.gamePath = std::string(save ? "save\\" : "data\\") + name->value.s;
    if (!file.forWriting()) {
        std::optional<std::vector<std::uint8_t>> content =
            save ? readSave(task.engine, file.gamePath) : readWhole(task.engine, file.gamePath);
        if (!content || content->size() > static_cast<std::size_t>(INT32_MAX)) {
            pushInt(task, -1);
            return;
        }
        file.buffer = MemBuffer(std::move(*content));
    }
    pushInt(task, task.engine.dataFiles.add(std::move(file)));
}

// Writes a closed file's bytes below the install folder; false when the file
// cannot be placed or written (the old one is then untouched).
bool storeFile(Engine& engine, const DataFile& file, std::span<const std::uint8_t> bytes) {
    std::optional<std::filesystem::path> path = engine.files.install.placeFor(file.gamePath);
    return path && platform::writeFileSafely(*path, bytes);
}

void writeDataFile(Engine& engine, const DataFile& file) {
    if (storeFile(engine, file, file.buffer.content())) return;
    engine.host.messageBox(
        platform::BoxKind::plain, platform::BoxButtons::ok, "error on writefile",
        messageWith("ファイル『%s』のセーブに失敗しました", shownPath(engine, file.gamePath)));
}

// Contents the format cannot carry (2^24 bytes or more) fail like a file
// that cannot be created, so a save is never replaced by an unreadable one.
void writeSaveFile(Engine& engine, const DataFile& file) {
    std::span<const std::uint8_t> content = file.buffer.content();
    if (content.size() < kSaveContentLimit && storeFile(engine, file, encodeSave(content))) return;
    if (engine.dataFiles.saveFailureShown) return;
    engine.dataFiles.saveFailureShown = true;
    warningBox(
        engine, sjis("セーブデータの保存"),
        messageWith(
            "ファイル『%s』のセーブに失敗しました\n"
            "\t１）ファイルが書き込み禁止属性になっている\n"
            "\t２）ドライブが書き込み禁止設定になっている（リムーバブルメディアなど）\n"
            "\t３）インストールフォルダに障害がある（ＣＤのインストーラでチェックしてください）\n"
            "といった原因が考えられます",
            shownPath(engine, file.gamePath)));
}

void builtinFclose(ScriptTask& task) {
    std::int32_t handle = ngetint(task);
    if (handle == -1) return;
    DataFile* file = task.engine.dataFiles.find(handle);
    if (!file) {
        scriptError(task, "fclose", sjis(kNotOpen));
        return;
    }
    if (file->mode == DataFile::dataWrite) writeDataFile(task.engine, *file);
    if (file->mode == DataFile::saveWrite) writeSaveFile(task.engine, *file);
    task.engine.dataFiles.remove(handle);
}

// Reads n bytes into a string variable, or what is left when fewer remain
// (n <= 0 reads none); the string ends at its first zero byte.
void builtinFread(ScriptTask& task) {
    std::int32_t n = ngetint(task);
    ValueCell** entry = findreg(task);
    DataFile* file = takeFile(task, "fread");
    if (!file) return;
    if (file->forWriting()) {
        scriptError(task, "fread", sjis("書き込みファイルから読みこもうとしました"));
        return;
    }
    std::span<const std::uint8_t> bytes =
        file->buffer.take(std::clamp(n, 0, file->buffer.remaining()));
    if (!entry) {
        scriptError(task, "fread", sjis("代入先が変数になっていません"));
        return;
    }
    const char* text = reinterpret_cast<const char*>(bytes.data());
    ValueCell* cell = allocCell(task.engine);
    if (!cell) return;
    cell->type = TypeString;
    cell->value.s = newText({text, bytes.empty() ? 0 : strnlen(text, bytes.size())});
    assignEntry(task.engine.cellPool, entry, cell);
}

// Writes the first n bytes of a string. Past the string's end come zero
// bytes up to n, so fixed-size fields keep their size (nothing beyond the
// string is read); n <= 0 writes nothing.
void builtinFwrite(ScriptTask& task) {
    std::int32_t n = ngetint(task);
    ValueCell** entry = findreg(task);
    DataFile* file = takeFile(task, "fwrite");
    if (!file) return;
    if (!entry || !*entry || (*entry)->type != TypeString) {
        scriptError(task, "fwrite", sjis("書き込みデータが文字列でないです"));
        return;
    }
    if (n <= 0) return;
    const char* text = (*entry)->value.s;
    std::int32_t length = static_cast<std::int32_t>(std::min<std::size_t>(std::strlen(text), n));
    bool written = task.engine.dataFiles.write(*file, [&](MemBuffer& buffer) {
        return buffer.write(text, length) && buffer.writeZeros(n - length);
    });
    if (!written) {
        scriptError(task, "fwrite", sjis(kTooLarge));
    }
}

void builtinFload(ScriptTask& task) {
    ValueArray* array = ngetbody(task);
    DataFile* file = takeFile(task, "fload");
    if (array && file) loadVariable(task, file->buffer, *array);
}

void builtinFsave(ScriptTask& task) {
    ValueArray* array = ngetbody(task);
    DataFile* file = takeFile(task, "fsave");
    if (!array || !file) return;
    bool written = task.engine.dataFiles.write(
        *file, [&](MemBuffer& buffer) { return writeSavedRecord(buffer, *array); });
    if (!written) {
        scriptError(task, "fsave", sjis(kTooLarge));
    }
}

// Field 0 year, 1 month, 2 day, 3 weekday (0 Sunday), 4 hour, 5 minute,
// 6 second, 7 milliseconds; any other field gives -1.
std::int32_t timeField(const platform::LocalTime& t, std::int32_t field) {
    const int fields[] = {t.year, t.month,  t.day,    t.weekday,
                          t.hour, t.minute, t.second, t.millisecond};
    if (field < 0 || field > 7) return -1;
    return static_cast<std::uint16_t>(fields[field]);
}

// Handle 0: the local time now; otherwise the last-write time of the file's
// path below the install folder (the disc is not looked at), -1 when there
// is no such file.
void builtinDatetime(ScriptTask& task) {
    std::int32_t field = ngetint(task);
    std::int32_t handle = ngetint(task);
    if (handle == 0) {
        pushInt(task, timeField(task.engine.host.localTime(), field));
        return;
    }
    DataFile* file = task.engine.dataFiles.find(handle);
    if (!file) {
        scriptError(task, "datetime", sjis(kNotOpen));
        return;
    }
    std::optional<std::filesystem::path> path = task.engine.files.install.find(file->gamePath);
    std::optional<platform::LocalTime> written;
    if (path) written = platform::lastWriteTime(*path);
    pushInt(task, written ? timeField(*written, field) : -1);
}

}  // namespace

void registerFileBuiltins(BuiltinTable& table) {
    table.add<builtinFopen>(0x400);
    table.add<builtinFclose>(0x401);
    table.add<builtinFread>(0x402);
    table.add<builtinFwrite>(0x403);
    table.add<builtinFload>(0x404);
    table.add<builtinFsave>(0x405);
    table.add<builtinDatetime>(0x406);
}

}  // namespace korvex
