#pragma once
// WAVE voices and effects: the direct channel, which plays a named file at
// once and replaces what it played before, and 16 sound slots that hold a
// file for repeated plays. With the mixing device (DS_Mode 1) every play is a
// voice of its own; when the device is prohibited (DS_Mode -1) the
// single-voice player takes over, where a play's priority decides whether it
// may cut off the sound that is playing.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/mixer.h"
#include "media/playback_sound.h"

namespace korvex {

struct Media;

constexpr std::int32_t kSlotCount = 16;

struct SoundSlot {
    std::string gamePath;  // "wave\NAME.wav"
    // The whole file; nothing when reading it failed.
    std::optional<std::vector<std::uint8_t>> data;
    Mixer::Id buffer = 0;  // the voice of the last play, 0 none
    // Voices of earlier plays, left to play to their end on their own.
    std::vector<Mixer::Id> earlierBuffers;
    // The slot's playback sound, made at its first play and reused (the
    // file does not change while it is in the slot).
    std::optional<PlaybackSound> made;
};

struct WaveState {
    std::array<std::unique_ptr<SoundSlot>, kSlotCount> slots;
    std::vector<std::uint8_t> directBlock;  // the file last played directly
    Mixer::Id directBuffer = 0;
    Mixer::Id singleVoice = 0;  // what the single-voice player plays
    // When the sound last started on the single-voice player or the direct
    // channel ends (game clock), and its priority.
    std::int32_t playEndTime = 0;
    std::uint32_t playPriority = 0;
};

// wave (0x502): plays "wave\NAME.wav" on the direct channel; no name stops it.
void playDirect(Media& media, std::optional<std::string_view> name, std::uint32_t priority,
                std::int32_t volume, std::int32_t pan, std::int32_t loop);
// waveload (0x503): the lowest free slot with the file read into it, or
// nothing (after the message) when all 16 are in use.
std::optional<std::int32_t> loadSlot(Media& media, std::string_view name);
// waveplay (0x504), wavestop (0x505), wavefree (0x506).
void playSlot(Media& media, std::int32_t slot, std::uint32_t priority, std::int32_t volume,
              std::int32_t pan, std::int32_t loop);
void stopSlot(Media& media, std::int32_t slot);
void freeSlot(Media& media, std::int32_t slot);
// waveswitch (0x508): value >= 0 sets the PCM switch; the switch afterwards.
std::int32_t switchPcm(Media& media, std::int32_t value);
// wavetime (0x50c): milliseconds until playEndTime, 0 once it has passed.
std::int32_t remainingPlayTime(Media& media);

// Starts the mixing device on the first play while DS_Mode is 0.
void startMixing(Media& media);
// Shutdown: every slot and the direct channel are released.
void releaseWave(Media& media);

}  // namespace korvex
