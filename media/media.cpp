/*
 * Ties the players, the mixer and the audio output together for the message pump. The pump asks
 * nextMediaEvent when to come back, and pumpMedia then collects ended streams from the mixer and
 * hands them to the MIDI and CD code. Changes to the mixer are made while a Hold from changeMixer
 * is alive.
 */
#include "media/media.h"

#include <utility>

#include "media/decoded_stream.h"
#include "platform/audio_device.h"
#include "platform/text_encoding.h"
#include "script/errors.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

using platform::sjis;

// A SoundFont that cannot be loaded leaves the music silent: said once.
void reportSoundFont(Media& media) {
    // An empty loadError ends the matter for this call only, since soundFontTold stays false and a
    // later pump looks again.
    if (!media.synth || media.soundFontTold || media.synth->loadError().empty()) return;
    media.soundFontTold = true;
    std::string font = platform::chooseSoundFont().string();
    reportOnce(media, sjis("ＭＩＤＩ再生"),
               messageWith("音色ファイル(SoundFont)｢%s｣が読めません\n音楽は鳴りません",
                           platform::utf8ToSjis(font).value_or(font)));
}

}  // namespace

Media::Media(Engine& engine, SoundSettings& settings, Display& display,
             platform::AudioDevice* device, platform::MovieWindow& movieWindow)
    : engine(engine),
      settings(settings),
      display(display),
      movieWindow(movieWindow),
      output(mixer, device) {}

// latestTime is called here, so whatever it refers to must still exist when the Media goes.
Media::~Media() { output.finish(latestTime()); }

void startOutput(Media& media) { media.output.start(media.latestTime()); }

AudioOutput::Hold changeMixer(Media& media) { return media.output.changeAt(media.latestTime()); }

void reportOnce(Media& media, const std::string& caption, const std::string& text) {
    // Noted before the box opens, so the same problem coming up again while it is shown is
    // dropped.
    if (!media.reported.insert(caption + '\n' + text).second) return;
    warningBox(media.engine, caption, text);
}

void pumpMedia(Media& media) {
    bool midiEnded = false, cdEnded = false;
    // The ids are read before anything is delivered: midiPlayEnded ignores an id that is no longer
    // the current device.
    std::int32_t midiDevice = media.midi.midiDevice, cdDevice = media.cd.cdDevice;
    {
        // The hold covers the mixer queries only; midiPlayEnded takes a hold of its own when it
        // loops or stops the song.
        auto hold = changeMixer(media);
        midiEnded = midiDevice && media.mixer.takeEnd(media.midi.stream);
        cdEnded = cdDevice && media.mixer.takeEnd(media.cd.stream);
    }
    if (midiEnded) midiPlayEnded(media, midiDevice, true);
    if (cdEnded) cdPlayEnded(media, cdDevice, true);
    reportSoundFont(media);
}

std::optional<std::int32_t> nextMediaEvent(Media& media, std::int32_t now) {
    // A stream that cannot tell its end yet is looked at this often; a
    // decoded file knows its end this far ahead (and is rendered up to each look).
    constexpr std::int32_t kLookAgain_ms = 10;
    static_assert(DecodedStream::kLookahead > kLookAgain_ms * platform::kOutputRate / 1000);
    AudioOutput& output = media.output;
    std::optional<std::int32_t> due = output.nextFeed(now);
    auto consider = [&](std::int32_t time) {
        if (!due || isBefore(time, *due)) due = time;
    };
    for (auto [device, stream] : {std::pair{media.midi.midiDevice, media.midi.stream},
                                  std::pair{media.cd.cdDevice, media.cd.stream}}) {
        if (device == 0 || stream == 0 || output.devicePulls()) continue;
        if (media.mixer.streamEnded(stream)) {
            // A stream that has ended asks for a visit at once while its end is still pending, and
            // for none after that.
            if (media.mixer.endPending(stream)) consider(now);
            continue;
        }
        std::optional<std::int64_t> left = media.mixer.framesUntilEnd(stream);
        std::optional<std::int32_t> end = left ? output.timeAfterFrames(*left) : std::nullopt;
        // With no known end and `now` at 1000, the next look is due at 1010.
        consider(end ? *end : timeAfter(now, kLookAgain_ms));
    }
    if (due && isBefore(*due, now)) due = now;
    return due;
}

void mediaWindowDestroyed(Media& media) {
    stopMidi(media);
    stopCd(media);
    closeMovie(media);
}

void mediaWindowActivated(Media& media, bool active) {
    auto hold = changeMixer(media);
    media.mixer.windowActive = active;
}

void finishMedia(Media& media, std::int32_t now) {
    // The output is finished first, while the mixer still has its streams.
    media.output.finish(now);
    releaseWave(media);
    media.mixer = Mixer();
    media.midi.midiDevice = 0;
    media.midi.stream = 0;
    // The mixer owned the sequencer, so this pointer dangles once the mixer has been replaced.
    media.midi.sequencer = nullptr;
    media.cd.cdDevice = 0;
    media.cd.stream = 0;
}

}  // namespace korvex
