// A decoded file as a stream of the mix: every frame comes out once and in
// order whatever the pieces asked for, and the end is known before it comes.
#include <gtest/gtest.h>

#include "media/decoded_stream.h"

namespace korvex {
namespace {

// A file of `frames` stereo frames; frame n holds n on both sides.
class CountingStream final : public platform::AudioStream {
public:
    explicit CountingStream(std::size_t frames) : frames_(frames) {}
    std::size_t read(std::int16_t* out, std::size_t frames) override {
        std::size_t n = std::min(frames, frames_ - next_);
        for (std::size_t i = 0; i < n; ++i)
            out[2 * i] = out[2 * i + 1] = static_cast<std::int16_t>(next_ + i);
        next_ += n;
        return n;
    }

private:
    std::size_t frames_, next_ = 0;
};

TEST(DecodedStream, FramesComeInOrderAndTheEndIsKnownALookaheadBeforeIt) {
    constexpr std::size_t kFrames = 10000;
    for (std::size_t piece : {1000u, 441u, 4096u}) {
        SCOPED_TRACE(piece);
        DecodedStream stream(std::make_unique<CountingStream>(kFrames));
        EXPECT_EQ(stream.framesLeft(), std::nullopt);  // nothing decoded yet
        std::vector<float> out(2 * piece);
        std::size_t done = 0;
        bool skipping = false;
        while (true) {
            std::size_t made = skipping ? stream.skip(piece) : stream.render(out.data(), piece);
            if (!skipping) {
                for (std::size_t i = 0; i < made; ++i)
                    ASSERT_EQ(out[2 * i + 1] * 32768.0f, static_cast<float>(done + i));
            }
            done += made;
            std::optional<std::int64_t> left = stream.framesLeft();
            if (kFrames - done < DecodedStream::kLookahead) {
                EXPECT_EQ(left, static_cast<std::int64_t>(kFrames - done)) << done;
            } else if (kFrames - done > DecodedStream::kLookahead) {
                EXPECT_EQ(left, std::nullopt) << done;
            }
            if (made < piece) break;
            skipping = !skipping;  // skipping counts as rendering does
        }
        EXPECT_EQ(done, kFrames);
        EXPECT_EQ(stream.framesLeft(), 0);
        EXPECT_EQ(stream.render(out.data(), piece), 0u);
    }
}

}  // namespace
}  // namespace korvex
