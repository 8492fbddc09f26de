#include "media/midi_player.h"

#include <new>

#include "media/media.h"
#include "media/midi_file.h"
#include "media/midi_sequencer.h"
#include "platform/game_folder.h"
#include "platform/text_encoding.h"
#include "script/engine.h"
#include "script/errors.h"
#include "script/game_files.h"

namespace korvex {
namespace {

using platform::sjis;

// Where a looping song starts again, in the sequencer's time format: song
// pointer units (sixteenth notes) for the usual files, so the repeat skips
// the first bar (where such songs set up their instruments). For SMPTE files
// the same number means 16 hours, past any song's end.
constexpr std::int32_t kLoopPosition = 16;

std::optional<std::int64_t> loopStart(const MidiSong& song) {
    std::optional<std::int64_t> start = songPointerTime_us(song, kLoopPosition);
    if (!start || *start > song.length_us) return std::nullopt;  // beyond the end: the play fails
    return start;
}

std::optional<MidiSong> loadSong(Media& media) {
    std::string error;
    try {
        std::optional<std::vector<std::uint8_t>> bytes =
            platform::readWholeFile(media.midi.midiPath);
        if (bytes) return readMidiFile(*bytes, error);
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

// The synthesiser is made, and its SoundFont loaded, at the first play.
// Headless the play waits for the SoundFont, so that the music starts at its
// game time in every run; in a window the game goes on and the music starts
// when the SoundFont is there.
platform::Synthesizer& synthesizer(Media& media) {
    if (!media.synth) media.synth = platform::makeSynthesizer(platform::chooseSoundFont());
    if (media.output.headless()) media.synth->waitUntilLoaded();
    return *media.synth;
}

// Plays midiPath from its start: the sequencer device opens and plays.
void playMidiFile(Media& media, std::int32_t loop) {
    MidiState& midi = media.midi;
    if (media.settings.midiSwitch == 0) return;  // remembered for when MIDI is switched on
    midi.midiLoop = loop;
    stopMidi(media);  // one sequencer at a time
    std::optional<MidiSong> song = loadSong(media);
    if (!song) {
        media.engine.host.pumpMessages();
        media.settings.midiSwitch = 0;
        reportOnce(media, sjis("ＭＩＤＩ再生"),
                   messageWith("ファイル｢%s｣が壊れています", midi.midiGamePath));
        return;
    }
    startOutput(media);
    platform::Synthesizer& synth = synthesizer(media);
    midi.loopStart_us = loopStart(*song);
    auto sequencer =
        std::make_unique<MidiSequencer>(std::make_shared<const MidiSong>(std::move(*song)), synth);
    {
        auto hold = changeMixer(media);
        midi.sequencer = sequencer.get();
        midi.stream = media.mixer.addStream(std::move(sequencer), kLineSynth);
        midi.midiDevice = ++media.lastDeviceId;
    }
    media.engine.host.pumpMessages();
}

}  // namespace

void requestMidi(Media& media, std::string_view name, std::int32_t loop) {
    MidiState& midi = media.midi;
    std::string gamePath = "midi\\" + std::string(name) + ".mid";
    if (midi.midiRequest != 0) stopMidi(media);
    std::optional<std::filesystem::path> path = locateDataFile(media.engine.files, gamePath);
    if (!path) return;  // the request stays as it was
    midi.midiRequest = 0;
    std::error_code ec;
    midi.midiPath = std::filesystem::absolute(*path, ec);
    midi.midiGamePath = gamePath;
    playMidiFile(media, loop);
    midi.midiRequest = loop + 1;
}

void cancelMidi(Media& media) {
    stopMidi(media);
    media.midi.midiRequest = 0;
}

std::int32_t switchMidi(Media& media, std::int32_t value) {
    std::int32_t& midiSwitch = media.settings.midiSwitch;
    if (value == 0) {
        if (midiSwitch == 1) stopMidi(media);
        midiSwitch = 0;
    } else if (value == 1) {
        bool wasOn = midiSwitch == 1;
        midiSwitch = 1;
        if (!wasOn) resumeMidi(media);
    }
    return midiSwitch;
}

void stopMidi(Media& media) {
    MidiState& midi = media.midi;
    if (midi.midiDevice == 0) return;
    {
        auto hold = changeMixer(media);
        media.mixer.removeStream(midi.stream);
        if (media.synth) media.synth->reset();
    }
    midi.stream = 0;
    midi.sequencer = nullptr;
    midi.midiDevice = 0;
    media.engine.host.pumpMessages();
}

void resumeMidi(Media& media) {
    if (media.midi.midiRequest != 0) playMidiFile(media, media.midi.midiLoop);
}

void midiPlayEnded(Media& media, std::int32_t device, bool success) {
    MidiState& midi = media.midi;
    if (device == 0 || device != midi.midiDevice) return;
    if (success && midi.midiLoop == 1 && midi.sequencer && midi.loopStart_us) {
        auto hold = changeMixer(media);
        midi.sequencer->seek(*midi.loopStart_us);
        media.mixer.resumeStream(midi.stream);
        return;
    }
    stopMidi(media);
}

}  // namespace korvex
