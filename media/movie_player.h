#pragma once
// Movies: the movie builtin shows a movie in a window over the game's
// screen, centred at 200 %, and returns only when it has ended, the right
// mouse button was pressed or the program is quitting. Meanwhile window
// messages are dispatched, but no script task and no screen update runs.
#include <string_view>

#include "media/movie_canvas.h"

namespace korvex {

struct Media;

struct MovieState {
    bool playing = false;         // the movie window is open
    bool closeRequested = false;  // the main window is going away
    MovieCanvas canvas;
};

// movie (0x50b): plays "movie\NAME.avi" and waits for its end.
void playMovie(Media& media, std::string_view name);

// The main window is being destroyed: the movie window closes.
void closeMovie(Media& media);

// The main window must be painted again while a movie plays: the movie
// window paints over it. False when no movie plays.
bool repaintMovie(Media& media);

}  // namespace korvex
