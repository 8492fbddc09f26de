#pragma once
// Our own mixer, standing for DirectSound and the system's players: every
// play of a WAVE sound is a voice (a playback buffer with its own position,
// gains and loop flag), MIDI music, CD audio and the sound of movies are
// streams, and all of it is summed through the mixer lines into 44100 Hz
// stereo float frames.
//
// The mixer is plain arithmetic on sample buffers. Whoever pulls render()
// (the audio device's thread, or the game clock's pacing) must not run while
// the main thread changes the mixer: AudioOutput::changeAt() holds it off.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/mixer_lines.h"
#include "media/voice_gain.h"
#include "platform/audio_decoding.h"

namespace korvex {

// A playback buffer's content: 44100 Hz, mono or stereo.
using Sound = platform::DecodedSound;

// A sound made while it plays (music, a CD track, a movie's sound).
class MixerStream {
public:
    virtual ~MixerStream() = default;
    // Writes up to `frames` stereo frames; fewer means it has ended: it is
    // not asked again until the mixer is told to resume it.
    virtual std::size_t render(float* out, std::size_t frames) = 0;
    // Moves on by `frames` frames as render() would when nobody hears the
    // mix, as cheaply as the stream can; the same count and end as render().
    virtual std::size_t skip(std::size_t frames);
    // The frames it will still make before it ends, where the stream knows
    // them in advance; nothing where it does not.
    virtual std::optional<std::int64_t> framesLeft() const { return std::nullopt; }
};

class Mixer {
public:
    using Id = std::uint32_t;  // of a voice or a stream; 0 is none

    // Starts one play of a sound, once or over and over. A voice that has
    // played to its end is released by the mixer. A voice that follows the
    // focus (a DirectSound buffer) is silent, though it plays on, while the
    // main window is not the active window.
    Id play(std::shared_ptr<const Sound> sound, StereoGain gain, bool loop,
            bool followsFocus = false, MixerLineId line = kLineWave);
    // Stops a voice and releases it; nothing for a voice that is gone.
    void stop(Id voice);
    bool playing(Id voice) const;

    Id addStream(std::unique_ptr<MixerStream> stream, MixerLineId line);
    void removeStream(Id stream);
    // The stream itself (to seek it), null when there is no such stream.
    MixerStream* stream(Id stream) const;
    // True once the stream has ended (and until it is resumed).
    bool streamEnded(Id stream) const;
    // True the first time it is asked after the stream has ended: the one
    // end-of-play notification of a play.
    bool takeEnd(Id stream);
    void resumeStream(Id stream);
    // The stream has ended and its end has not been taken yet.
    bool endPending(Id stream) const;
    // Frames of the mix until a stream that plays ends; nothing when the
    // stream does not know, has ended, or does not exist.
    std::optional<std::int64_t> framesUntilEnd(Id stream) const;

    MixerLines lines;
    bool windowActive = true;

    // Writes the next `frames` frames of the mix (not clipped); true when a
    // stream ended in them.
    bool render(float* out, std::size_t frames);
    // Moves everything on by `frames` frames without making the sound (no
    // device and no dump hears it); voices and streams end as they would.
    void skip(std::size_t frames);
    // Nothing can sound: no voice and no stream that has not ended.
    bool quiet() const;

private:
    struct Voice {
        Id id;
        std::shared_ptr<const Sound> sound;
        std::size_t position = 0;  // next frame
        StereoGain gain;
        bool loop = false;
        bool followsFocus = false;
        MixerLineId line;
    };
    struct Stream {
        Id id;
        std::unique_ptr<MixerStream> source;
        MixerLineId line;
        bool ended = false;
        bool endTaken = false;
    };

    // Adds a voice's next frames; false once it has played to its end.
    bool mixVoice(Voice& voice, float* out, std::size_t frames) const;
    // Adds a stream's next frames; false once it has ended.
    bool mixStream(Stream& stream, float* out, std::size_t frames);
    const Stream* findStream(Id id) const;

    Id lastId_ = 0;
    std::vector<Voice> voices_;
    std::vector<Stream> streams_;
    std::vector<float> scratch_;  // one stream's frames
};

}  // namespace korvex
