#include "media/decoded_stream.h"

namespace korvex {

std::size_t DecodedStream::render(float* out, std::size_t frames) {
    samples_.resize(frames * 2);
    std::size_t made = source_->read(samples_.data(), frames);
    for (std::size_t i = 0; i < made * 2; ++i)
        out[i] = samples_[i] * (1.0f / 32768.0f);
    return made;
}

std::size_t DecodedStream::skip(std::size_t frames) {
    samples_.resize(frames * 2);
    return source_->read(samples_.data(), frames);
}

}  // namespace korvex
