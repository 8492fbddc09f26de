// The movie's look at the right mouse button and its wait, over SDL2's
// events. Presses are caught by an event watch as SDL queues them, so a click
// that is over before the movie loop looks still ends the movie.
#include <SDL2/SDL.h>

#include <atomic>
#include <utility>

#include "platform/movie_window.h"

namespace korvex::platform {
namespace {

class SdlMovieWindow final : public MovieWindow {
public:
    SdlMovieWindow() { SDL_AddEventWatch(&SdlMovieWindow::watch, this); }
    ~SdlMovieWindow() override { SDL_DelEventWatch(&SdlMovieWindow::watch, this); }

    void begin() override { pressed_ = false; }

    bool rightButtonDown() override {
        bool down = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0;
        return pressed_.exchange(false) || down;
    }

    void waitBriefly() override { SDL_WaitEventTimeout(nullptr, 4); }

private:
    static int watch(void* self, SDL_Event* event) {
        if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_RIGHT) {
            static_cast<SdlMovieWindow*>(self)->pressed_ = true;
        }
        return 0;
    }

    std::atomic<bool> pressed_{false};
};

}  // namespace

std::unique_ptr<MovieWindow> makeSdlMovieWindow() { return std::make_unique<SdlMovieWindow>(); }

}  // namespace korvex::platform
