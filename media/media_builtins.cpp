// The sound and media builtins 0x500-0x50d: arguments are taken here and
// handed to the WAVE, MIDI, CD and movie code.
#include "media/media.h"
#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/builtin_table.h"
#include "script/errors.h"

namespace korvex {
namespace {

// A name argument; "" for a value that is not a string (no such file).
std::string takeName(ScriptTask& task) {
    OwnedCell name = takeValue(task);
    return name.is(TypeString) ? std::string(name->value.s) : std::string();
}

void builtinMidiPlay(Media& media, ScriptTask& task) {
    // Each take uses up one argument, so the order of these lines is part of the builtin's
    // interface: loop first, name last.
    std::int32_t loop = ngetint(task);
    std::string name = takeName(task);
    requestMidi(media, name, loop);
}

// Beyond stopping the song this clears the request, so switching MIDI on later does not bring it
// back.
void builtinMidiStop(Media& media, ScriptTask&) { cancelMidi(media); }

void builtinWave(Media& media, ScriptTask& task) {
    std::int32_t loop = ngetint(task);
    std::int32_t pan = ngetint(task);
    std::int32_t volume = ngetint(task);
    // A negative priority wraps to a large unsigned one: -1 becomes 4294967295.
    std::uint32_t priority = static_cast<std::uint32_t>(ngetint(task));
    OwnedCell name = takeValue(task);
    // Void is let through as a play without a file, while any other type that is not a string is
    // refused with a warning. All five arguments have been taken by then, so none is left over for
    // the next builtin.
    if (!name.is(TypeString) && !name.is(TypeVoid)) {
        warningBox(task.engine, platform::sjis("ＷＡＶＥ再生"),
                   platform::sjis("ファイル名がおかしいです"));
        return;
    }
    std::optional<std::string_view> file;
    // The view borrows the cell's text, so `name` has to live until playDirect returns.
    if (name.is(TypeString)) file = name->value.s;
    playDirect(media, file, priority, volume, pan, loop);
}

void builtinWaveLoad(Media& media, ScriptTask& task) {
    std::string name = takeName(task);
    std::optional<std::int32_t> slot = loadSlot(media, name);
    if (slot) {
        pushInt(task, *slot);
    } else {
        // Void rather than a number marks failure, so a script cannot mistake it for a slot, 0
        // included.
        pushCell(task, TypeVoid, {});
    }
}

void builtinWavePlay(Media& media, ScriptTask& task) {
    std::int32_t loop = ngetint(task);
    std::int32_t pan = ngetint(task);
    std::int32_t volume = ngetint(task);
    std::uint32_t priority = static_cast<std::uint32_t>(ngetint(task));
    std::int32_t slot = ngetint(task);
    playSlot(media, slot, priority, volume, pan, loop);
}

void builtinWaveStop(Media& media, ScriptTask& task) { stopSlot(media, ngetint(task)); }
void builtinWaveFree(Media& media, ScriptTask& task) { freeSlot(media, ngetint(task)); }

void builtinMidiSwitch(Media& media, ScriptTask& task) {
    // The script gets the switch's state after the call. A value other than 0 or 1 changes
    // nothing, so it serves as a query.
    pushInt(task, switchMidi(media, ngetint(task)));
}

void builtinWaveSwitch(Media& media, ScriptTask& task) {
    pushInt(task, switchPcm(media, ngetint(task)));
}

void builtinCdPlay(Media& media, ScriptTask& task) {
    std::int32_t loop = ngetint(task);
    std::int32_t track = ngetint(task);
    playCd(media, track, loop);
}

void builtinCdStop(Media& media, ScriptTask&) { stopCd(media); }

// A value that is not a string arrives as an empty name; the argument is used up either way.
void builtinMovie(Media& media, ScriptTask& task) { playMovie(media, takeName(task)); }

void builtinWaveTime(Media& media, ScriptTask& task) { pushInt(task, remainingPlayTime(media)); }

void builtinVolume(Media& media, ScriptTask& task) {
    std::int32_t value = ngetint(task);
    std::int32_t line = ngetint(task);
    std::int32_t result;
    {
        // Both arguments are taken before the hold, and the block ends it before the result is
        // pushed, so the mixer is held only for the change to its lines.
        auto hold = changeMixer(media);
        result = lineVolume(media.mixer.lines, line, value);
    }
    pushInt(task, result);
}

}  // namespace

void registerMediaBuiltins(BuiltinTable& table, Media& media) {
    // Scripts reach the handlers by these numbers, so a handler may be renamed or moved but has to
    // keep its number.
    table.add<builtinMidiPlay>(0x500, media);
    table.add<builtinMidiStop>(0x501, media);
    table.add<builtinWave>(0x502, media);
    table.add<builtinWaveLoad>(0x503, media);
    table.add<builtinWavePlay>(0x504, media);
    table.add<builtinWaveStop>(0x505, media);
    table.add<builtinWaveFree>(0x506, media);
    table.add<builtinMidiSwitch>(0x507, media);
    table.add<builtinWaveSwitch>(0x508, media);
    table.add<builtinCdPlay>(0x509, media);
    table.add<builtinCdStop>(0x50A, media);
    table.add<builtinMovie>(0x50B, media);
    table.add<builtinWaveTime>(0x50C, media);
    table.add<builtinVolume>(0x50D, media);
}

}  // namespace korvex
