/*
 * Sums sounds held in memory and streams made on the fly into one stereo float buffer. Voices and
 * streams draw their ids from one counter, so an id names one or the other. A voice is dropped
 * once it has played out, while a stream stays in the list with its ended flag until it is
 * removed, which lets the owner collect the end and resume it. Rendering and skipping advance the
 * same positions and can take turns.
 */
#include "media/mixer.h"

#include <algorithm>

namespace korvex {
namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// Adds `count` frames of samples; the loops are plain so that they vectorise.
void addScaled(const std::int16_t* s, bool stereo, float left, float right, float* out,
               std::size_t count) {
    if (stereo) {
        for (std::size_t k = 0; k < count; ++k) {
            out[2 * k] += s[2 * k] * left;
            out[2 * k + 1] += s[2 * k + 1] * right;
        }
    } else {
        for (std::size_t k = 0; k < count; ++k) {
            out[2 * k] += s[k] * left;
            out[2 * k + 1] += s[k] * right;
        }
    }
}

}  // namespace

Mixer::Id Mixer::play(std::shared_ptr<const Sound> sound, StereoGain gain, bool loop,
                      bool followsFocus, MixerLineId line) {
    Id id = ++lastId_;
    // An unplayable sound still gets an id, which then simply counts as not playing. Refusing
    // empty sounds here also keeps the looping code below from running forever or dividing by
    // zero.
    if (sound && sound->frames() > 0 && (sound->channels == 1 || sound->channels == 2)) {
        voices_.push_back({id, std::move(sound), 0, gain, loop, followsFocus, line});
    }
    return id;
}

void Mixer::stop(Id voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool Mixer::playing(Id voice) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [voice](const Voice& v) { return v.id == voice; });
}

Mixer::Id Mixer::addStream(std::unique_ptr<MixerStream> stream, MixerLineId line) {
    Id id = ++lastId_;
    streams_.push_back({id, std::move(stream), line});
    return id;
}

void Mixer::removeStream(Id stream) {
    std::erase_if(streams_, [stream](const Stream& s) { return s.id == stream; });
}

const Mixer::Stream* Mixer::findStream(Id id) const {
    for (const Stream& s : streams_) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

MixerStream* Mixer::stream(Id stream) const {
    const Stream* s = findStream(stream);
    return s ? s->source.get() : nullptr;
}

bool Mixer::streamEnded(Id stream) const {
    const Stream* s = findStream(stream);
    return s && s->ended;
}

// The end flag stays set after the notification is taken; the second flag alone makes later calls
// return false until resumeStream() clears both.
bool Mixer::takeEnd(Id stream) {
    for (Stream& s : streams_) {
        if (s.id == stream && s.ended && !s.endTaken) {
            s.endTaken = true;
            return true;
        }
    }
    return false;
}

// This does not move the source. A MidiSequencer still at its end would make 0 frames at the next
// render and end again, so it has to be sought back as well.
void Mixer::resumeStream(Id stream) {
    for (Stream& s : streams_) {
        if (s.id == stream) s.ended = s.endTaken = false;
    }
}

bool Mixer::endPending(Id stream) const {
    const Stream* s = findStream(stream);
    return s && s->ended && !s->endTaken;
}

std::optional<std::int64_t> Mixer::framesUntilEnd(Id stream) const {
    const Stream* s = findStream(stream);
    if (!s || s->ended) return std::nullopt;
    return s->source->framesLeft();
}

bool Mixer::quiet() const {
    return voices_.empty() &&
           std::none_of(streams_.begin(), streams_.end(), [](const Stream& s) { return !s.ended; });
}

bool Mixer::mixVoice(Voice& voice, float* out, std::size_t frames) const {
    const Sound& sound = *voice.sound;
    const std::size_t length = sound.frames();
    const bool heard = windowActive || !voice.followsFocus;
    // An unheard voice gets gain 0 but still runs through the loop, so its position keeps time.
    // The factor also brings 16-bit samples to float scale: 16384 at full volume becomes 0.5.
    const float gain = heard ? lines.gain(voice.line) * kSampleScale : 0.0f;
    const float left = voice.gain.left * gain, right = voice.gain.right * gain;
    for (std::size_t done = 0; done < frames;) {
        if (voice.position == length) {
            if (!voice.loop) return false;
            voice.position = 0;
        }
        // A run stops at the end of the sound or of the block. A looping sound of 1000 frames at
        // position 900, asked for 256, adds 100 frames, wraps and adds 156.
        std::size_t run = std::min(frames - done, length - voice.position);
        addScaled(sound.samples.data() + voice.position * sound.channels, sound.channels == 2, left,
                  right, out + 2 * done, run);
        done += run;
        voice.position += run;
    }
    // A single play that ends exactly with the block is released now, not one block later.
    return voice.loop || voice.position < length;
}

bool Mixer::mixStream(Stream& stream, float* out, std::size_t frames) {
    scratch_.resize(frames * 2);
    // The source writes to scratch_ because it overwrites its buffer, whereas out already holds
    // the other sounds. The cap keeps the loop below inside the buffer.
    std::size_t made = std::min(stream.source->render(scratch_.data(), frames), frames);
    const float gain = lines.gain(stream.line);
    for (std::size_t i = 0; i < made * 2; ++i)
        out[i] += scratch_[i] * gain;
    // The frames made before the end have been mixed already. A stream that ends exactly on the
    // block boundary is noticed at the next call, when it makes none.
    if (made < frames) stream.ended = true;
    return !stream.ended;
}

std::size_t MixerStream::skip(std::size_t frames) {
    std::vector<float> ignored(2 * frames);
    return render(ignored.data(), frames);
}

void Mixer::skip(std::size_t frames) {
    std::erase_if(voices_, [&](Voice& v) {
        std::size_t length = v.sound->frames();
        if (v.loop) {
            // This lands where mixVoice() would: 900 plus 256 in a sound of 1000 frames gives 156.
            v.position = (v.position + frames) % length;
            return false;
        }
        v.position = std::min(v.position + frames, length);
        return v.position == length;
    });
    for (Stream& s : streams_) {
        // Unlike render(), this reports no end to the caller, who has to ask endPending() or
        // takeEnd().
        if (!s.ended && s.source->skip(frames) < frames) s.ended = true;
    }
}

bool Mixer::render(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::erase_if(voices_, [&](Voice& v) { return !mixVoice(v, out, frames); });
    bool ended = false;
    for (Stream& s : streams_) {
        if (!s.ended && !mixStream(s, out, frames)) ended = true;
    }
    return ended;
}

}  // namespace korvex
