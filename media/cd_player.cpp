#include "media/cd_player.h"

#include "media/cd_tracks.h"
#include "media/decoded_stream.h"
#include "media/media.h"
#include "platform/text_encoding.h"
#include "script/engine.h"
#include "script/errors.h"

namespace korvex {
namespace {

using platform::sjis;

void closeDevice(Media& media) {
    CdState& cd = media.cd;
    {
        auto hold = changeMixer(media);
        media.mixer.removeStream(cd.stream);
    }
    cd.stream = 0;
    cd.cdDevice = 0;
}

// Plays cdTrack. With ripped tracks, "from the start of a track to the start
// of the next one" and "to the end of the disc" (for the last track) are both
// the track's own file. A track that is missing or does not decode is
// reported once and closes the device.
void playTrack(Media& media) {
    CdState& cd = media.cd;
    std::int32_t number = cd.cdTrack & 0xFF;  // track numbers are taken modulo 256
    auto found = cd.tracks.find(number);
    std::string error = "missing";
    std::unique_ptr<platform::AudioStream> stream =
        found == cd.tracks.end() ? nullptr : platform::openAudioStream(found->second, error);
    if (!stream) {
        closeDevice(media);
        char text[64];
        std::snprintf(text, sizeof text, "%d", number);
        reportOnce(media, sjis("ＣＤ再生"), messageWith("トラック%sの曲が再生できません", text));
        return;
    }
    startOutput(media);
    auto hold = changeMixer(media);
    media.mixer.removeStream(cd.stream);
    cd.stream = media.mixer.addStream(std::make_unique<DecodedStream>(std::move(stream)), kLineCd);
}

}  // namespace

std::filesystem::path discRoot(const Media& media) {
    const std::optional<platform::GameFolder>& disc = media.engine.files.disc;
    if (!disc) return {};
    std::filesystem::path folder = disc->root().lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    return folder.parent_path();
}

void playCd(Media& media, std::int32_t track, std::int32_t loop) {
    CdState& cd = media.cd;
    std::filesystem::path root = discRoot(media);
    if (root.empty()) return;
    // An earlier play's device is closed first, so that two tracks never
    // sound at once.
    if (cd.cdDevice != 0) closeDevice(media);
    cd.tracks = findCdTracks(root);
    cd.cdDevice = ++media.lastDeviceId;
    cd.cdLastTrack = cd.tracks.empty() ? 0 : cd.tracks.rbegin()->first;
    cd.cdTrack = track;
    playTrack(media);
    cd.cdLoop = loop != 0 ? track : -1;
    media.engine.host.pumpMessages();
}

void stopCd(Media& media) {
    if (media.cd.cdDevice == 0) return;
    {
        auto hold = changeMixer(media);
        media.mixer.removeStream(media.cd.stream);
        media.cd.stream = 0;
    }
    media.engine.host.pumpMessages();
    media.cd.cdDevice = 0;
    media.engine.host.pumpMessages();
}

void cdPlayEnded(Media& media, std::int32_t device, bool success) {
    CdState& cd = media.cd;
    if (device == 0 || device != cd.cdDevice) return;
    if (success && cd.cdLoop >= 0) {
        playTrack(media);
    } else {
        stopCd(media);
    }
}

}  // namespace korvex
