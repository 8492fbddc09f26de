/*
 * Buffers interleaved 16-bit stereo from the decoder in waiting_; render and skip both top it up
 * first, then take frames from its front.
 */
#include "media/decoded_stream.h"

#include <algorithm>

namespace korvex {

void DecodedStream::fill(std::size_t frames) {
    std::size_t have = waitingFrames();
    if (sourceEnded_ || have >= frames) return;
    // Makes room for the decoder to write behind the frames already waiting; the second resize
    // cuts off what it did not deliver.
    waiting_.resize(frames * 2);
    std::size_t read = source_->read(waiting_.data() + have * 2, frames - have);
    if (read < frames - have) sourceEnded_ = true;  // fewer only at the end
    waiting_.resize((have + read) * 2);
}

std::size_t DecodedStream::take(std::size_t frames) {
    std::size_t taken = std::min(frames, waitingFrames());
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken * 2));
    return taken;
}

// For 512 frames the buffer is filled to 2560, leaving 2048 waiting. A smaller count is returned
// only after the source has ended, and the rest of out stays unwritten.
std::size_t DecodedStream::render(float* out, std::size_t frames) {
    fill(frames + kLookahead);
    std::size_t made = std::min(frames, waitingFrames());
    for (std::size_t i = 0; i < made * 2; ++i)
        out[i] = waiting_[i] * (1.0f / 32768.0f);
    return take(made);
}

std::size_t DecodedStream::skip(std::size_t frames) {
    fill(frames + kLookahead);
    return take(frames);
}

std::optional<std::int64_t> DecodedStream::framesLeft() const {
    if (!sourceEnded_) return std::nullopt;
    return static_cast<std::int64_t>(waitingFrames());
}

}  // namespace korvex
