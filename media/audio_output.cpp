#include "media/audio_output.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include "platform/audio_device.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

constexpr std::size_t kBlockFrames = 4096;

// The card's queue, when the clock paces the mix. The main thread brings the
// mix on at least every kFeed_ms while something sounds; the card starts
// (and starts again after running dry) once a cushion beyond its own block
// is queued, and a backlog beyond a few cushions (the card's clock running
// slower than the game's, or a held-up main thread catching up) is dropped,
// so that what is heard stays close behind the game.
constexpr std::int32_t kFeed_ms = 10;
constexpr std::size_t kCushionFrames = 2048;  // 46 ms
constexpr std::size_t kBacklogFrames = 3 * kCushionFrames;
constexpr std::size_t kQueueFrames = 16384;

}  // namespace

AudioOutput::AudioOutput(Mixer& mixer, platform::AudioDevice* device)
    : mixer_(mixer), device_(device), queue_(kQueueFrames) {}

AudioOutput::~AudioOutput() {
    if (deviceOpen_) device_->close();
}

bool AudioOutput::dumpTo(const std::filesystem::path& file, std::string& error) {
    return dump_.open(file, error);
}

void AudioOutput::start(std::int32_t now) {
    if (started_) return;
    started_ = true;
    if (!device_) return;
    // The dump holds the game time before the device's first frame too.
    advanceTo(now);
    feedsDevice_ = dump_.isOpen();
    std::string error;
    auto fromDevice = [this](float* out, std::size_t frames) {
        if (feedsDevice_) {
            playQueued(out, frames);
        } else if (pull(out, frames)) {
            device_->wakeMainThread();  // a play that ends is notified at once
        }
    };
    deviceOpen_ = device_->open(fromDevice, error);
    if (!deviceOpen_) {
        feedsDevice_ = false;
        std::cerr << "korvex: no sound output (" << error << "); playing silently\n";
    }
}

bool AudioOutput::pull(float* out, std::size_t frames) {
    bool ended = mixer_.render(out, frames);
    dump_.write(out, frames);
    return ended;
}

void AudioOutput::feed(const float* frames, std::size_t count) {
    if (!deviceOpen_ || !feedsDevice_) return;
    Hold hold(device_);
    queue_.push(frames, count);
}

void AudioOutput::playQueued(float* out, std::size_t frames) {
    if (priming_ && queue_.size() >= frames + kCushionFrames) priming_ = false;
    if (!priming_ && queue_.size() > frames + kBacklogFrames) {
        queue_.drop(queue_.size() - frames - kCushionFrames);
    }
    std::size_t taken = priming_ ? 0 : queue_.pop(out, frames);
    std::fill(out + 2 * taken, out + 2 * frames, 0.0f);
    if (taken < frames) priming_ = true;
}

void AudioOutput::advanceTo(std::int32_t now) {
    std::int32_t step = timeDiff(now, lastNow_);
    if (step <= 0 || devicePulls() || finished_) return;
    lastNow_ = now;
    elapsed_ms_ += step;
    std::int64_t target = elapsed_ms_ * platform::kOutputRate / 1000;
    const bool heard = dump_.isOpen() || feedsDevice_;
    while (renderedFrames_ < target) {
        std::size_t frames = static_cast<std::size_t>(
            std::min<std::int64_t>(target - renderedFrames_, kBlockFrames));
        if (mixer_.quiet()) {
            // The card runs dry and starts again with the next sound.
            dump_.writeSilence(frames);
        } else if (!heard) {
            mixer_.skip(frames);  // nobody hears it
        } else {
            block_.resize(frames * 2);
            pull(block_.data(), frames);
            feed(block_.data(), frames);
        }
        renderedFrames_ += static_cast<std::int64_t>(frames);
    }
}

std::optional<std::int32_t> AudioOutput::timeAfterFrames(std::int64_t frames) const {
    if (devicePulls() || finished_) return std::nullopt;
    // The first whole millisecond of game time whose target covers them.
    std::int64_t total = renderedFrames_ + std::max<std::int64_t>(frames, 0);
    std::int64_t ms = (total * 1000 + platform::kOutputRate - 1) / platform::kOutputRate;
    std::int64_t ahead = std::clamp<std::int64_t>(ms - elapsed_ms_, 0,
                                                  std::numeric_limits<std::int32_t>::max() / 2);
    return timeAfter(lastNow_, static_cast<std::int32_t>(ahead));
}

std::optional<std::int32_t> AudioOutput::nextFeed(std::int32_t now) const {
    if (!deviceOpen_ || !feedsDevice_ || finished_ || mixer_.quiet()) return std::nullopt;
    return timeAfter(now, kFeed_ms);
}

AudioOutput::Hold::Hold(platform::AudioDevice* device) : device_(device) {
    if (device_) device_->lock();
}

AudioOutput::Hold::~Hold() {
    if (device_) device_->unlock();
}

AudioOutput::Hold AudioOutput::changeAt(std::int32_t now) {
    advanceTo(now);
    return Hold(devicePulls() ? device_ : nullptr);
}

void AudioOutput::finish(std::int32_t now) {
    if (finished_) return;
    advanceTo(now);
    finished_ = true;
    if (deviceOpen_) {
        device_->close();
        deviceOpen_ = false;
    }
    dump_.close();
}

}  // namespace korvex
