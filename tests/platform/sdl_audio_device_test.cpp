// The sound card through SDL: looking for one that is not there leaves no
// lines of ALSA's own on stderr.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio_device.h"

namespace korvex::platform {
namespace {

// Everything written to file descriptor 2 while it lives.
class CapturedStderr {
public:
    CapturedStderr() : file_(std::filesystem::temp_directory_path() /
                             ("korvex-stderr-" + std::to_string(getpid()))) {
        std::fflush(stderr);
        saved_ = dup(2);
        int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~CapturedStderr() {
        restore();
        std::filesystem::remove(file_);
    }
    std::string text() {
        restore();
        std::ifstream in(file_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

TEST(SdlAudioDevice, ALookThroughAlsaWritesNoLinesOfItsOwn) {
    // ALSA's driver is the one that talks: asked for alone, it is the one
    // SDL tries, with a sound card or without.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string kept = before ? before : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::string output, error;
    bool opened = false;
    {
        CapturedStderr captured;
        std::unique_ptr<AudioDevice> device = makeSdlAudioDevice();
        opened = device->open([](float* out, std::size_t frames) {
            std::fill(out, out + 2 * frames, 0.0f);
        }, error);
        device->close();
        std::fprintf(stderr, "korvex: ours\n");  // our own lines still go through
        output = captured.text();
    }
    if (before) {
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_EQ(output, "korvex: ours\n");
    if (!opened) {
        EXPECT_NE(error, "");  // the reason is still ours to tell
    }
}

}  // namespace
}  // namespace korvex::platform
