// The card's queue of frames: order kept across the ring's end, the oldest
// dropped where more come than it holds, silence pushed as zeros.
#include <gtest/gtest.h>

#include "media/frame_queue.h"

namespace korvex {
namespace {

// Frames numbered from `first`: both samples of frame n are n.
std::vector<float> numbered(float first, std::size_t frames) {
    std::vector<float> out(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = first + static_cast<float>(i);
    return out;
}

TEST(FrameQueue, FramesComeOutInOrderAndTheNewestStayWhenItOverflows) {
    struct Step {
        const char* what;
        std::size_t push;  // numbered on from the last pushed (0: a pop only)
        bool silence;
        std::size_t pop;
        std::vector<float> popped;  // the frames' numbers (0 for silence)
        std::size_t left;
    };
    // A queue of 4 frames.
    const Step steps[] = {
        {"three in, two out", 3, false, 2, {1, 2}, 1},
        {"across the ring's end", 3, false, 4, {3, 4, 5, 6}, 0},
        {"six into four: the oldest two go", 6, false, 4, {9, 10, 11, 12}, 0},
        {"more asked than there are", 2, false, 5, {13, 14}, 0},
        {"silence", 2, true, 2, {0, 0}, 0},
        {"one past the capacity, wrapped", 5, false, 4, {18, 19, 20, 21}, 0},
    };
    FrameQueue queue(4);
    float next = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.silence) {
            queue.push(nullptr, s.push);
            next += static_cast<float>(s.push);
        } else {
            std::vector<float> in = numbered(next, s.push);
            queue.push(in.data(), s.push);
            next += static_cast<float>(s.push);
        }
        std::vector<float> out(2 * s.pop, -1.0f);
        std::size_t taken = queue.pop(out.data(), s.pop);
        ASSERT_EQ(taken, s.popped.size());
        for (std::size_t i = 0; i < taken; ++i) {
            EXPECT_EQ(out[2 * i], s.popped[i]) << i;
            EXPECT_EQ(out[2 * i + 1], s.popped[i]) << i;
        }
        if (taken < s.pop) {
            EXPECT_EQ(out[2 * taken], -1.0f);  // what was not taken is not written
        }
        EXPECT_EQ(queue.size(), s.left);
    }
}

TEST(FrameQueue, DroppingTakesTheOldestFrames) {
    FrameQueue queue(8);
    std::vector<float> in = numbered(1, 6);
    queue.push(in.data(), 6);
    queue.drop(4);
    std::vector<float> out(4);
    ASSERT_EQ(queue.pop(out.data(), 2), 2u);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[2], 6);
    queue.push(in.data(), 3);
    queue.drop(10);
    EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
}  // namespace korvex
