#pragma once
// CD audio: one track of the game disc plays at a time, once or over and
// over; its end arrives as a notification like the sequencer's.
#include <cstdint>
#include <filesystem>
#include <map>

#include "media/mixer.h"

namespace korvex {

struct Media;

struct CdState {
    std::int32_t cdDevice = 0;                             // the open CD audio device, 0 when none
    std::int32_t cdTrack = 0;                              // the track being played
    std::int32_t cdLastTrack = 0;                          // the number of tracks on the disc
    std::int32_t cdLoop = -1;                              // cdTrack when the play repeats, -1 once
    Mixer::Id stream = 0;                                  // the playing track
    std::map<std::int32_t, std::filesystem::path> tracks;  // found when the device opened
};

// cdplay (0x509): plays one track; loop not 0 repeats it.
void playCd(Media& media, std::int32_t track, std::int32_t loop);
// cdstop (0x50a): stops the CD and closes the device.
void stopCd(Media& media);

// The CD device's end-of-play notification.
void cdPlayEnded(Media& media, std::int32_t device, bool success);

// The root of the game disc (the folder above its game folder); empty
// without a disc.
std::filesystem::path discRoot(const Media& media);

}  // namespace korvex
