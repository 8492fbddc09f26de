// The mixer's arithmetic: DirectSound's volume and pan as gains, voices
// summed, looped and stopped, streams and their one end notification, the
// mixer lines and the volume builtin's rule.
#include <gtest/gtest.h>

#include <cmath>

#include "media/mixer.h"

namespace korvex {
namespace {

// Samples of a stereo sound are interleaved, left first, so {8192, 0, 0, 8192} is two frames.
std::shared_ptr<const Sound> soundOf(int channels, std::vector<std::int16_t> samples) {
    auto s = std::make_shared<Sound>();
    s->channels = channels;
    s->samples = std::move(samples);
    return s;
}

// The buffer starts at -9, a value no mix here gives, so a sample the mixer leaves unwritten shows
// up. Silence has to be written as zeros.
std::vector<float> render(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * 2, -9.0f);
    mixer.render(out.data(), frames);
    return out;
}

TEST(VoiceGain, VolumeAndPanAddUpInHundredthsOfADecibel) {
    struct Case {
        std::int32_t volume, pan;
        float left, right;
    };
    // A gain is 10^(hundredths / 2000), so -2000 gives 0.1. Pan only lowers the far side, on top
    // of the volume: with -1000 and pan 1000 the left gets -2000, or 0.1, and the right stays at
    // -1000, or 0.316. A value out of range is replaced by 0, not held to the nearest limit.
    const Case cases[] = {
        {0, 0, 1, 1},
        {-2000, 0, 0.1f, 0.1f},
        {-10000, 0, 0, 0},
        {0, -10000, 1, 0},
        {0, 10000, 0, 1},
        {0, -600, 1, 0.501f},
        {-1000, 1000, 0.1f, 0.316f},
        {-4000, 7000, 0, 0.01f},  // -11000 on the left: silence
        {1, 0, 1, 1},
        {-10001, 0, 1, 1},  // refused: full volume
        {0, 10001, 1, 1},
        {0, -10001, 1, 1},  // refused: centre
    };
    for (const Case& c : cases) {
        StereoGain g = bufferGain(c.volume, c.pan);
        EXPECT_NEAR(g.left, c.left, 0.001) << c.volume << " " << c.pan;
        EXPECT_NEAR(g.right, c.right, 0.001) << c.volume << " " << c.pan;
    }
}

TEST(Mixer, VoicesAreSummedWithTheirGainsAndMonoGoesToBothSides) {
    Mixer mixer;
    mixer.play(soundOf(1, {16384, -16384}), {1.0f, 0.5f}, false);
    mixer.play(soundOf(2, {8192, 0, 0, 8192}), {1.0f, 1.0f}, false);
    std::vector<float> out = render(mixer, 3);
    // Samples are divided by 32768. Left of frame 0 is 0.5 * 1 + 0.25; right is 0.5 * 0.5 + 0. On
    // the right of frame 1, -0.25 and 0.25 cancel out.
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    EXPECT_FLOAT_EQ(out[2], -0.5f);
    EXPECT_FLOAT_EQ(out[3], 0.0f);
    EXPECT_FLOAT_EQ(out[4], 0.0f);  // both over: silence, the voices released
    EXPECT_TRUE(mixer.quiet());
}

TEST(Mixer, ALoopingVoiceWrapsUntilStopped) {
    Mixer mixer;
    // Empty braces stand for full gain on both sides. The three samples come to about 0.1, 0.2 and
    // 0.3, and seven frames cross the loop's end twice.
    Mixer::Id voice = mixer.play(soundOf(1, {3276, 6553, 9830}), {}, true);
    std::vector<float> out = render(mixer, 7);
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(out[2 * i], (i % 3 + 1) * 0.1, 1e-3) << i;
    EXPECT_TRUE(mixer.playing(voice));
    mixer.stop(voice);
    EXPECT_FALSE(mixer.playing(voice));
    EXPECT_EQ(render(mixer, 2), std::vector<float>(4, 0.0f));
}

TEST(Mixer, VoicesThatFollowTheFocusAreSilentButPlayOnWhileTheWindowIsInactive) {
    Mixer mixer;
    // The last argument ties the voice to windowActive; left out, as for the second voice, the
    // voice is heard either way.
    mixer.play(soundOf(1, {16384, 16384, 8192, 8192}), {}, false, true);  // a DirectSound buffer
    mixer.play(soundOf(1, {3276, 3276, 3276, 3276}), {}, false);          // the single voice
    mixer.windowActive = false;
    std::vector<float> out = render(mixer, 2);
    EXPECT_NEAR(out[0], 0.1, 1e-3);
    mixer.windowActive = true;
    out = render(mixer, 2);
    // Two frames passed in silence, so the buffer is at its third sample, 8192, which is 0.25. Had
    // it paused, this would be 0.5 + 0.1.
    EXPECT_NEAR(out[0], 0.25 + 0.1, 1e-3);  // the buffer went on meanwhile
}

TEST(Mixer, SkippingMovesVoicesOnAsRenderingWould) {
    Mixer heard, skipped;
    for (Mixer* m : {&heard, &skipped}) {
        m->play(soundOf(1, {3276, 6553, 9830}), {}, true);  // loops
        m->play(soundOf(1, std::vector<std::int16_t>(5, 1000)), {}, false);
    }
    render(heard, 4);
    // Four frames put the three-frame loop at its second sample and leave one frame of the
    // five-frame voice, so the next two frames cover both the loop's place and the other voice's
    // end.
    skipped.skip(4);
    EXPECT_EQ(render(heard, 2), render(skipped, 2));  // the loop at the same place, one voice left
    render(heard, 1);
    skipped.skip(1);
    EXPECT_EQ(render(heard, 3), render(skipped, 3));
}

TEST(Mixer, TheLinesScaleTheirSourcesThroughTheMaster) {
    Mixer mixer;
    lineVolume(mixer.lines, kLineMaster, 32768);
    lineVolume(mixer.lines, kLineWave, 65535 / 4);
    mixer.play(soundOf(1, {16384}), {}, false);
    // The sample is 0.5, the master about 0.5 and the wave line about 0.25. A voice played without
    // naming a line goes through the wave line.
    EXPECT_NEAR(render(mixer, 1)[0], 0.5 * 0.5 * 0.25, 1e-3);
    mixer.lines.lines[kLineWave].muted = true;
    // The first sound had a single frame and is over, so a new one is needed for the mute to have
    // something to silence.
    mixer.play(soundOf(1, {16384}), {}, false);
    EXPECT_EQ(render(mixer, 1)[0], 0.0f);
}

TEST(MixerLines, TheVolumeRuleUnmutesSetsAndReports) {
    MixerLines lines;
    lines.lines[kLineWave].muted = true;
    EXPECT_EQ(lineVolume(lines, 0, -1), 65535);     // only asks
    // Asking with -1 reports a muted line as -1 and does not unmute it; only setting a level does.
    EXPECT_EQ(lineVolume(lines, 1, -1), -1);        // muted
    EXPECT_EQ(lineVolume(lines, 1, 30000), 30000);  // unmuted and set
    EXPECT_FALSE(lines.lines[kLineWave].muted);
    EXPECT_EQ(lineVolume(lines, 3, 70000), 65535);  // held to the scale
    // A line that does not exist gives -2, which keeps it apart from the -1 of a muted one.
    EXPECT_EQ(lineVolume(lines, 7, 0), -2);
    EXPECT_EQ(lineVolume(lines, -1, 0), -2);
}

// A stream of `length` frames of 0.25.
class CountedStream final : public MixerStream {
public:
    explicit CountedStream(std::size_t length) : left_(length) {}
    std::size_t render(float* out, std::size_t frames) override {
        std::size_t n = std::min(frames, left_);
        std::fill(out, out + 2 * n, 0.25f);
        left_ -= n;
        // Fewer frames than asked for tells the mixer that the stream has ended.
        return n;
    }
    void refill(std::size_t length) { left_ = length; }

private:
    std::size_t left_;
};

TEST(Mixer, AStreamEndsOnceAndIsNotAskedAgainUntilResumed) {
    Mixer mixer;
    auto owned = std::make_unique<CountedStream>(3);
    // The mixer takes ownership on the next line; this pointer is good only until removeStream.
    CountedStream* stream = owned.get();
    Mixer::Id id = mixer.addStream(std::move(owned), kLineSynth);
    std::vector<float> out = render(mixer, 5);
    // Index 4 is the third and last frame of the stream, index 6 the first one after it, filled
    // with silence.
    EXPECT_FLOAT_EQ(out[4], 0.25f);
    EXPECT_FLOAT_EQ(out[6], 0.0f);
    // Looking at the end does not use it up; takeEnd does, and so succeeds once.
    EXPECT_TRUE(mixer.streamEnded(id));
    EXPECT_TRUE(mixer.quiet());
    EXPECT_TRUE(mixer.takeEnd(id));
    EXPECT_FALSE(mixer.takeEnd(id));  // one notification per play
    stream->refill(2);
    render(mixer, 2);
    EXPECT_FALSE(mixer.takeEnd(id));  // an ended stream is not rendered
    mixer.resumeStream(id);
    // The two refilled frames are still there, which proves that the render before the resume did
    // not draw on them.
    EXPECT_FLOAT_EQ(render(mixer, 2)[0], 0.25f);
    mixer.removeStream(id);
    EXPECT_EQ(mixer.stream(id), nullptr);

    // Skipped, a stream ends just the same.
    auto counted = std::make_unique<CountedStream>(3);
    Mixer::Id other = mixer.addStream(std::move(counted), kLineCd);
    mixer.skip(2);
    EXPECT_FALSE(mixer.streamEnded(other));
    // One frame is left of three, so this skip comes up short and ends the stream; the first was
    // met in full.
    mixer.skip(2);
    EXPECT_TRUE(mixer.takeEnd(other));
}

}  // namespace
}  // namespace korvex
