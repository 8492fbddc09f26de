#include "media/audio_output.h"

#include <algorithm>
#include <iostream>

#include "platform/audio_device.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

constexpr std::size_t kBlockFrames = 4096;

}  // namespace

AudioOutput::AudioOutput(Mixer& mixer, platform::AudioDevice* device)
    : mixer_(mixer), device_(device) {}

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
    std::string error;
    // A play that ends is notified at once: the main loop is woken for it.
    auto fromDevice = [this](float* out, std::size_t frames) {
        if (pull(out, frames)) device_->wakeMainThread();
    };
    deviceOpen_ = device_->open(fromDevice, error);
    if (!deviceOpen_) std::cerr << "korvex: no sound output (" << error << "); playing silently\n";
}

bool AudioOutput::pull(float* out, std::size_t frames) {
    bool ended = mixer_.render(out, frames);
    dump_.write(out, frames);
    return ended;
}

void AudioOutput::advanceTo(std::int32_t now) {
    std::int32_t step = timeDiff(now, lastNow_);
    if (step <= 0 || deviceOpen_ || finished_) return;
    lastNow_ = now;
    elapsed_ms_ += step;
    std::int64_t target = elapsed_ms_ * platform::kOutputRate / 1000;
    while (renderedFrames_ < target) {
        std::size_t frames = static_cast<std::size_t>(
            std::min<std::int64_t>(target - renderedFrames_, kBlockFrames));
        if (mixer_.quiet()) {
            dump_.writeSilence(frames);
        } else if (!dump_.isOpen()) {
            mixer_.skip(frames);  // nobody hears it
        } else {
            block_.resize(frames * 2);
            pull(block_.data(), frames);
        }
        renderedFrames_ += static_cast<std::int64_t>(frames);
    }
}

AudioOutput::Hold::Hold(platform::AudioDevice* device) : device_(device) {
    if (device_) device_->lock();
}

AudioOutput::Hold::~Hold() {
    if (device_) device_->unlock();
}

AudioOutput::Hold AudioOutput::changeAt(std::int32_t now) {
    advanceTo(now);
    return Hold(deviceOpen_ ? device_ : nullptr);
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
