// The movie window's headless double: no mouse, and no real time to wait for.
#include "platform/movie_window.h"

namespace korvex::platform {
namespace {

class HeadlessMovieWindow final : public MovieWindow {
public:
    void begin() override {}
    bool rightButtonDown() override { return false; }
    void waitBriefly() override {}
};

}  // namespace

std::unique_ptr<MovieWindow> makeHeadlessMovieWindow() {
    return std::make_unique<HeadlessMovieWindow>();
}

}  // namespace korvex::platform
