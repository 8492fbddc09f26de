#pragma once
// Stereo frames on their way from the main thread's mix to the sound card:
// a fixed ring that keeps the newest frames when more come than it holds
// (the card fell behind: what it missed is not worth hearing late).
// Not synchronised: the audio device's lock guards it.
#include <cstddef>
#include <vector>

namespace korvex {

class FrameQueue {
public:
    explicit FrameQueue(std::size_t capacity) : samples_(2 * capacity) {}

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return samples_.size() / 2; }
    // Appends `frames` frames (silence when `from` is null), dropping the
    // oldest where they do not fit.
    void push(const float* from, std::size_t frames);
    // Takes up to `frames` frames into `to`; the count taken.
    std::size_t pop(float* to, std::size_t frames);
    // Drops the oldest `frames` frames (all when there are fewer).
    void drop(std::size_t frames);
    void clear() { size_ = first_ = 0; }

private:
    std::vector<float> samples_;
    std::size_t first_ = 0;  // frame index of the oldest frame
    std::size_t size_ = 0;
};

}  // namespace korvex
