#include "media/movie_player.h"

#include "display/display.h"
#include "display/screen_update.h"
#include "graphics/graphics.h"
#include "media/decoded_stream.h"
#include "media/media.h"
#include "platform/accelerated_device.h"
#include "platform/movie_decoder.h"
#include "platform/movie_window.h"
#include "platform/presenter.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "script/engine.h"
#include "script/errors.h"
#include "script/game_files.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

using platform::sjis;

// Shows part of a client-sized picture through the display device in use.
void show(Media& media, const platform::DibPicture& picture, platform::PixelRect rect) {
    if (usesDirectDraw(media.display.state)) {
        media.display.surfaces.blit(picture, rect);
    } else {
        media.display.presenter.present(picture, rect);
    }
}

void present(Media& media, const platform::DibPicture& picture) {
    show(media, picture, {0, 0, picture.width, picture.height});
}

// The movie's sound plays on the wave line; a movie without sound is silent.
Mixer::Id startSound(Media& media, const std::filesystem::path& file) {
    std::string error;
    std::unique_ptr<platform::AudioStream> sound = platform::openAudioStream(file, error);
    if (!sound) return 0;
    startOutput(media);
    auto hold = changeMixer(media);
    return media.mixer.addStream(std::make_unique<DecodedStream>(std::move(sound)), kLineWave);
}

// The end position: the last picture has had its time, and the movie's
// length has passed or its sound is over (so that a length the file
// overstates, or pictures that stop decoding, do not keep the game waiting).
bool atEnd(Media& media, const platform::MovieDecoder& decoder, Mixer::Id sound,
           std::int32_t position) {
    if (position < decoder.picturesEnd_ms()) return false;
    if (position >= decoder.length_ms() || sound == 0) return true;
    auto hold = changeMixer(media);
    return media.mixer.streamEnded(sound);
}

// Shows the pictures as their times come until the movie's end, the right
// button, a quit request or the main window's destruction.
void waitForEnd(Media& media, platform::MovieDecoder& decoder, platform::PixelRect place,
                Mixer::Id sound) {
    Engine& engine = media.engine;
    MovieState& movie = media.movie;
    std::int32_t start = engine.now();
    engine.host.pumpMessages();
    platform::MovieFrame frame;
    bool pending = decoder.next(frame);
    while (engine.quitState == 0 && !movie.closeRequested) {
        if (media.movieWindow.rightButtonDown()) break;
        std::int32_t position = timeDiff(engine.now(), start);
        bool drawn = false;
        while (pending && frame.time_ms <= position) {
            movie.canvas.draw(frame.picture, place);
            drawn = true;
            pending = decoder.next(frame);
        }
        if (drawn) show(media, movie.canvas.picture(), place);
        if (!pending && atEnd(media, decoder, sound, position)) break;
        engine.host.pumpMessages();
        media.movieWindow.waitBriefly();
    }
}

}  // namespace

void playMovie(Media& media, std::string_view name) {
    Engine& engine = media.engine;
    std::optional<std::filesystem::path> file =
        locateDataFile(engine.files, "movie\\" + std::string(name) + ".avi");
    if (!file) return;
    std::string error;
    std::unique_ptr<platform::MovieDecoder> decoder = platform::openMovie(*file, error);
    if (!decoder) {
        warningBox(engine, sjis("アニメ再生エラー"),
                   sjis("ＭＣＩデバイスをオープン出来ません\nアニメはスキップします"));
        return;
    }
    DisplayState& display = media.display.state;
    platform::PixelRect place =
        moviePlace(display.screenWidth, display.screenHeight, decoder->width(), decoder->height());
    // Page flipping would cover the movie window: it is suspended meanwhile.
    std::int32_t savedFlipMode = display.flipMode;
    if (display.screenMode == kModeFullScreen && display.flipMode == 0) {
        if (usesDirectDraw(display)) media.display.surfaces.flipToGdiSurface();
        display.flipMode = 1;
    }

    MovieState& movie = media.movie;
    platform::PixelRect client = media.display.window.clientArea();
    movie.canvas.begin(shownPicture(media.display), client.width, client.height);
    movie.playing = true;
    movie.closeRequested = false;
    media.movieWindow.begin();
    Mixer::Id sound = startSound(media, *file);
    waitForEnd(media, *decoder, place, sound);

    {
        auto hold = changeMixer(media);
        media.mixer.removeStream(sound);
    }
    movie.playing = false;
    if (engine.quitState != 2) present(media, movie.canvas.original());  // 2: the window is gone
    // What the movie window covered is painted again at the next update.
    if (Screen* screen = media.display.graphics.screen.get()) {
        screen->dirty.setWhole(screen->width(), screen->height());
    }
    engine.redrawRequest = 1;
    display.flipMode = savedFlipMode;
}

void closeMovie(Media& media) {
    if (media.movie.playing) media.movie.closeRequested = true;
}

bool repaintMovie(Media& media) {
    if (!media.movie.playing) return false;
    present(media, media.movie.canvas.picture());
    return true;
}

}  // namespace korvex
