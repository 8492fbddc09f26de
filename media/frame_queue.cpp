/*
 * Moves interleaved stereo floats through the ring in runs: push writes after the newest frame,
 * pop reads from the oldest, and their loops go round again when a run meets the end of the
 * storage. The methods share first_ and size_, and size_ never exceeds the capacity.
 */
#include "media/frame_queue.h"

#include <algorithm>

namespace korvex {

void FrameQueue::push(const float* from, std::size_t frames) {
    const std::size_t cap = capacity();
    if (cap == 0) return;
    if (frames >= cap) {
        // Only the newest `cap` frames stay.
        if (from) from += 2 * (frames - cap);
        frames = cap;
        clear();
    } else if (size_ + frames > cap) {
        // With room for 8, 6 held and 4 coming, the 2 oldest go: size_ falls to 4 and the new
        // frames just fill the ring.
        std::size_t drop = size_ + frames - cap;
        first_ = (first_ + drop) % cap;
        size_ -= drop;
    }
    std::size_t at = (first_ + size_) % cap;
    for (std::size_t done = 0; done < frames;) {
        std::size_t run = std::min(frames - done, cap - at);
        float* to = samples_.data() + 2 * at;
        if (from) {
            std::copy(from + 2 * done, from + 2 * (done + run), to);
        } else {
            std::fill(to, to + 2 * run, 0.0f);
        }
        done += run;
        at = (at + run) % cap;
    }
    size_ += frames;
}

void FrameQueue::drop(std::size_t frames) {
    // Also catches a capacity of zero, which the modulo below could not divide by.
    if (frames >= size_) {
        clear();
        return;
    }
    first_ = (first_ + frames) % capacity();
    size_ -= frames;
}

std::size_t FrameQueue::pop(float* to, std::size_t frames) {
    const std::size_t cap = capacity();
    std::size_t taken = std::min(frames, size_);
    for (std::size_t done = 0; done < taken;) {
        std::size_t run = std::min(taken - done, cap - first_);
        const float* from = samples_.data() + 2 * first_;
        std::copy(from, from + 2 * run, to + 2 * done);
        done += run;
        first_ = (first_ + run) % cap;
    }
    size_ -= taken;
    if (size_ == 0) first_ = 0;
    return taken;
}

}  // namespace korvex
