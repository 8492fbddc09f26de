/*
 * Plays WAVE files through the shared mixer, either directly by name or from slots loaded
 * beforehand. A play first tries the mixing device, which startMixing() brings up on demand, and
 * goes to the single-voice player when the device is not in use or no buffer could be made.
 * playEndTime and playPriority are shared by the direct channel and the single-voice player; slot
 * plays on the mixing device leave them alone. Voices are started and stopped while the result of
 * changeMixer() is held.
 */
#include "media/wave_player.h"

#include <cstdio>
#include <new>

#include "media/media.h"
#include "media/wave_file.h"
#include "platform/text_encoding.h"
#include "script/engine.h"
#include "script/errors.h"
#include "script/game_files.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

using platform::sjis;

std::string wavePath(std::string_view name) { return "wave\\" + std::string(name) + ".wav"; }

bool mixingReady(const Media& media) { return media.settings.dsMode == 1; }

// Null stands both for an index out of range and for an empty slot, so callers need one test.
SoundSlot* slotAt(Media& media, std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return media.wave.slots[static_cast<std::size_t>(slot)].get();
}

void plainBox(Media& media, std::string_view caption, std::string_view text) {
    media.engine.host.messageBox(platform::BoxKind::plain, platform::BoxButtons::ok, caption, text);
}

// A file the sound code cannot take as it is (no "fmt ", no "data", or
// less data than it declares) is reported once per run.
void reportDamaged(Media& media, const std::string& gamePath, const WaveImage& image) {
    if (image.hasFormat && image.hasData && !image.truncated()) return;
    reportOnce(media, sjis("ＷＡＶＥ再生"), messageWith("ファイル｢%s｣が壊れています", gamePath));
}

// Running out of memory counts as a file that could not be read; other exceptions pass through.
std::optional<std::vector<std::uint8_t>> readFile(Media& media, const std::string& gamePath) {
    try {
        return openDataFile(media.engine.files, gamePath);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Without both tags the result is empty: no sound, but no conversion failure or error code either.
PlaybackSound makeFromImage(std::span<const std::uint8_t> file) {
    WaveImage image = readWaveImage(file);
    return image.hasFormat && image.hasData ? makePlaybackSound(image) : PlaybackSound{};
}

// Needs slot.data. A failed result is kept as well, so a slot whose sound could not be made does
// not try again on later plays.
const PlaybackSound& slotSound(SoundSlot& slot) {
    if (!slot.made) slot.made = makeFromImage(*slot.data);
    return *slot.made;
}

// --- The single-voice player: one sound at a time, full volume, centre. ---

bool singleVoiceBusy(const WaveState& wave, std::int32_t now, std::uint32_t priority) {
    // Only a strictly higher priority protects the playing sound: at priority 5 it holds off a
    // request of 4 until its end time, while another 5 replaces it.
    return isBefore(now, wave.playEndTime) && wave.playPriority > priority;
}

// A result without a sound still stops the current voice and leaves the player silent.
void playSingle(Media& media, const PlaybackSound& made, bool loop) {
    startOutput(media);
    auto hold = changeMixer(media);
    media.mixer.stop(media.wave.singleVoice);
    media.wave.singleVoice = made.sound ? media.mixer.play(made.sound, StereoGain{}, loop) : 0;
}

void stopSingle(Media& media) {
    auto hold = changeMixer(media);
    media.mixer.stop(media.wave.singleVoice);
    media.wave.singleVoice = 0;
}

// --- The direct channel. ---

void showBufferError(Media& media, const PlaybackSound& made) {
    // Eight hexadecimal digits and the terminator fit easily; shorter codes are padded with spaces
    // on the left.
    char text[16];
    std::snprintf(text, sizeof text, "%8x", made.bufferError);
    plainBox(media, sjis(made.compressed ? "DirectSoundのエラー(2)" : "DirectSoundのエラー(3)"),
             messageWith("サウンドバッファが作れません(%s)", text));
}

// With the mixing device. False when the buffer could not be made and the
// single-voice player must take over.
bool playDirectMixed(Media& media, std::optional<std::string_view> name, std::int32_t now,
                     std::uint32_t priority, std::int32_t volume, std::int32_t pan) {
    WaveState& wave = media.wave;
    if (!name) {
        auto hold = changeMixer(media);
        media.mixer.stop(wave.directBuffer);
        wave.directBuffer = 0;
        wave.playPriority = 0;
        wave.playEndTime = now;
        return true;
    }
    std::string path = wavePath(*name);
    std::optional<std::vector<std::uint8_t>> file = readFile(media, path);
    // True means the request is dealt with, so an unreadable file does not go on to the
    // single-voice player. The previous sound plays on, as it has not been stopped yet.
    if (!file) return true;
    // Stored before it is parsed, because image.data points into this block.
    wave.directBlock = std::move(*file);
    WaveImage image = readWaveImage(wave.directBlock);
    reportDamaged(media, path, image);
    if (!image.hasFormat) return true;
    // A start at 1000 with a duration of 1500 ms gives an end time of 2500. Time and priority are
    // set even when the file turns out to have no "data".
    wave.playEndTime = timeAfter(now, waveDuration_ms(wave.directBlock).value_or(0));
    wave.playPriority = priority;
    if (!image.hasData) return true;
    {
        // The block ends the hold before makePlaybackSound() runs, which may have to convert the
        // data.
        auto hold = changeMixer(media);
        media.mixer.stop(wave.directBuffer);
        wave.directBuffer = 0;
    }
    PlaybackSound made = makePlaybackSound(image);
    if (!made.sound) {
        // A failed conversion brings up no box here; only a refused buffer does.
        if (!made.conversionFailed) showBufferError(media, made);
        return false;
    }
    auto hold = changeMixer(media);
    // The loop argument is not used on this path: direct plays never loop.
    wave.directBuffer = media.mixer.play(made.sound, bufferGain(volume, pan), false, true);
    return true;
}

void playDirectSingle(Media& media, std::optional<std::string_view> name, std::int32_t now,
                      std::uint32_t priority, std::int32_t loop) {
    WaveState& wave = media.wave;
    // This comes before the test for a name, so a stop request of lower priority is ignored too.
    if (singleVoiceBusy(wave, now, priority)) return;
    if (!name) {
        stopSingle(media);
        wave.playPriority = 0;
        wave.playEndTime = now;
        return;
    }
    std::string path = wavePath(*name);
    std::optional<std::vector<std::uint8_t>> file = readFile(media, path);
    // The voice is not stopped, but its protection ends: with priority 0 any later request may
    // replace it.
    if (!file) {
        wave.playPriority = 0;
        wave.playEndTime = now;
        return;
    }
    wave.directBlock = std::move(*file);
    reportDamaged(media, path, readWaveImage(wave.directBlock));
    playSingle(media, makeFromImage(wave.directBlock), loop != 0);
    // Stays 0 when the file yields no duration, so a sound of unknown length never blocks another.
    wave.playPriority = 0;
    if (std::optional<std::int32_t> duration = waveDuration_ms(wave.directBlock)) {
        wave.playEndTime = timeAfter(now, *duration);
        wave.playPriority = priority;
    }
}

}  // namespace

void startMixing(Media& media) {
    if (media.settings.dsMode != 0) return;
    // Prohibited while the output starts: if startOutput() throws, the mode stays at -1 and later
    // plays use the single-voice player.
    media.settings.dsMode = -1;
    startOutput(media);
    media.settings.dsMode = 1;
}

void playDirect(Media& media, std::optional<std::string_view> name, std::uint32_t priority,
                std::int32_t volume, std::int32_t pan, std::int32_t loop) {
    if (!media.settings.pcmSwitch) return;
    startMixing(media);
    std::int32_t now = media.engine.now();
    // After a refused buffer the file is read again by the single-voice path. playDirectMixed()
    // has already stored this request's own priority, which is not higher than itself, so the
    // request cannot block itself.
    if (mixingReady(media) && playDirectMixed(media, name, now, priority, volume, pan)) return;
    playDirectSingle(media, name, now, priority, loop);
}

std::optional<std::int32_t> loadSlot(Media& media, std::string_view name) {
    std::int32_t free = 0;
    // With slots 0, 1 and 3 in use this stops at 2.
    while (free < kSlotCount && media.wave.slots[static_cast<std::size_t>(free)])
        ++free;
    if (free == kSlotCount) {
        plainBox(media, sjis("サウンドバッファの作成"), sjis("これ以上作成できません"));
        return std::nullopt;
    }
    auto slot = std::make_unique<SoundSlot>();
    slot->gamePath = wavePath(name);
    SoundSlot& made = *slot;
    // The slot is taken before the file is read and stays taken if reading fails: the script still
    // gets a number, and playSlot() ignores a slot without data. The reference `made` stays valid
    // because only the pointer moves.
    media.wave.slots[static_cast<std::size_t>(free)] = std::move(slot);
    try {
        made.data = openDataFile(media.engine.files, made.gamePath);
        if (!made.data) {
            plainBox(media, sjis("サウンドのバッファリング"),
                     messageWith("ファイル｢%s｣の読み込みに失敗しました", made.gamePath));
        }
    } catch (const std::bad_alloc&) {
        plainBox(media, sjis("サウンドのバッファリング"),
                 messageWith("バッファの確保に失敗しました(ファイル｢%s｣)", made.gamePath));
    }
    if (made.data) reportDamaged(media, made.gamePath, readWaveImage(*made.data));
    return free;
}

void playSlot(Media& media, std::int32_t index, std::uint32_t priority, std::int32_t volume,
              std::int32_t pan, std::int32_t loop) {
    if (!media.settings.pcmSwitch) return;
    SoundSlot* slot = slotAt(media, index);
    if (!slot || !slot->data) return;
    startMixing(media);
    if (mixingReady(media)) {
        const PlaybackSound& made = slotSound(*slot);
        if (made.sound) {
            auto hold = changeMixer(media);
            // Drops voices that have ended, so the list does not grow with every play. The last
            // voice joins it unchecked and is tested at the next play.
            std::erase_if(slot->earlierBuffers,
                          [&](Mixer::Id id) { return !media.mixer.playing(id); });
            if (slot->buffer) slot->earlierBuffers.push_back(slot->buffer);
            slot->buffer = media.mixer.play(made.sound, bufferGain(volume, pan), loop != 0, true);
            return;
        }
    }
    WaveState& wave = media.wave;
    std::int32_t now = media.engine.now();
    if (singleVoiceBusy(wave, now, priority)) return;
    // Also reached with the mixing device in use when the slot's sound could not be made; the
    // cached result is then empty and the single voice falls silent.
    playSingle(media, slotSound(*slot), loop != 0);
    if (std::optional<std::int32_t> duration = waveDuration_ms(*slot->data)) {
        wave.playEndTime = timeAfter(now, *duration);
    }
    wave.playPriority = priority;
}

// Stops only the latest play; earlier overlapping ones run on. Clearing the voice makes a second
// stop do nothing.
void stopSlot(Media& media, std::int32_t index) {
    SoundSlot* slot = slotAt(media, index);
    if (!mixingReady(media) || !slot || !slot->buffer) return;
    auto hold = changeMixer(media);
    media.mixer.stop(slot->buffer);
    slot->buffer = 0;
}

void freeSlot(Media& media, std::int32_t index) {
    SoundSlot* slot = slotAt(media, index);
    if (!slot) return;
    if (mixingReady(media)) {
        // Earlier plays go with the slot too, so that no loop outlives it.
        auto hold = changeMixer(media);
        media.mixer.stop(slot->buffer);
        for (Mixer::Id id : slot->earlierBuffers)
            media.mixer.stop(id);
    }
    // Must come after the stops, since the slot holds the only record of its voice numbers.
    media.wave.slots[static_cast<std::size_t>(index)].reset();
}

// A negative value only asks. Switching to 0 blocks new plays but does not stop voices that are
// sounding.
std::int32_t switchPcm(Media& media, std::int32_t value) {
    if (value >= 0) media.settings.pcmSwitch = value;
    return media.settings.pcmSwitch;
}

std::int32_t remainingPlayTime(Media& media) {
    std::int32_t left = timeDiff(media.wave.playEndTime, media.engine.now());
    return left > 0 ? left : 0;
}

// All voices are stopped before the state is replaced, because their numbers are lost with it.
void releaseWave(Media& media) {
    {
        auto hold = changeMixer(media);
        for (auto& slot : media.wave.slots) {
            if (!slot) continue;
            media.mixer.stop(slot->buffer);
            for (Mixer::Id id : slot->earlierBuffers)
                media.mixer.stop(id);
        }
        media.mixer.stop(media.wave.directBuffer);
        media.mixer.stop(media.wave.singleVoice);
    }
    media.wave = WaveState{};
}

}  // namespace korvex
