/*
 * Builds the subsystems around the platform services, connects them, and drives a game from
 * start-up to the final outputs. The constructor registers the built-ins and callbacks, run starts
 * the display and the root task, and the main loop then repeats runTurn until it reports the end.
 * During a turn the engine calls back through the Host methods for messages, waiting, boxes and
 * screen updates, and these pass the calls on to the window, the media or the display. Settings,
 * display state and options are shared by reference or read from members, so the order of
 * construction matters.
 */
#include "shell/runtime.h"

#include <cstdio>
#include <iostream>

#include "display/display_builtins.h"
#include "display/palette_builtins.h"
#include "display/screen_modes.h"
#include "display/screen_update.h"
#include "graphics/drawing_builtins.h"
#include "graphics/effect_builtins.h"
#include "graphics/font_list.h"
#include "graphics/frame_builtins.h"
#include "graphics/pictures/load_picture.h"
#include "graphics/sprite_builtins.h"
#include "graphics/text_builtins.h"
#include "platform/png_file.h"
#include "platform/text_encoding.h"
#include "script/control_builtins.h"
#include "script/errors.h"
#include "script/file_builtins.h"
#include "script/math_builtins.h"
#include "script/scheduler.h"
#include "script/string_builtins.h"
#include "shell/cpu_builtins.h"
#include "shell/font_dialog.h"
#include "shell/input_builtins.h"
#include "shell/settings_file.h"
#include "shell/time_builtins.h"

namespace korvex {

using platform::sjis;

// Members are built in the order the class declares them, not in the order of this list. platform_
// has to stay first, as the others take references to its services, and display_ and settings_
// must precede input_. The services dereferenced here must be present; audio is handed over as a
// pointer instead.
Runtime::Runtime(platform::Platform platform, std::filesystem::path programFolder)
    : platform_(std::move(platform)),
      clock_(*platform_.clock),
      engine_(*this, GameFiles(std::move(programFolder))),
      display_{
          engine_,          graphics_, *platform_.window, *platform_.presenter, *platform_.surfaces,
          *platform_.clock, {}},
      media_(engine_, soundSettings_, display_, platform_.audio.get(), *platform_.movieWindow),
      input_{*platform_.keyboard, *platform_.pads, *platform_.window,
             settings_,           display_.state,  {}},
      events_(*platform_.window, *platform_.clock, clock_) {
    // These callbacks hold `this`, so the Runtime must stay at one address while they can be
    // called.
    media_.latestTime = [this] { return clock_.latestGameClock(); };
    mainWindow_.soundOnDestroy = [this] { mediaWindowDestroyed(media_); };
    mainWindow_.soundOnActivate = [this](bool active) { mediaWindowActivated(media_, active); };
    // All built-ins are registered before run starts the root task, so the first script already
    // finds them.
    registerControlBuiltins(engine_.builtins);
    registerMathBuiltins(engine_.builtins);
    registerStringBuiltins(engine_.builtins);
    registerFileBuiltins(engine_.builtins);
    registerTimeBuiltins(engine_.builtins);
    registerTextBuiltins(engine_.builtins, graphics_);
    registerCpuBuiltins(engine_.builtins, cpu_);
    registerInputBuiltins(engine_.builtins, input_);
    registerFrameBuiltins(engine_.builtins, graphics_);
    registerDrawingBuiltins(engine_.builtins, graphics_);
    registerEffectBuiltins(engine_.builtins, graphics_);
    registerSpriteBuiltins(engine_.builtins, graphics_);
    installPictureLoader(graphics_);
    registerPaletteBuiltins(engine_.builtins, display_);
    registerDisplayBuiltins(engine_.builtins, display_);
    registerScreenBuiltin(engine_.builtins, display_);
    registerFontDialogBuiltin(engine_.builtins, *this);
    registerMediaBuiltins(engine_.builtins, media_);
    graphics_.text.fonts = platform_.fonts.get();
    graphics_.ditherMatrix = buildDitherMatrix(engine_.random);
}

Runtime::~Runtime() = default;

void Runtime::chooseStartupFont() {
    // A font already chosen is kept. Without a font service the setting stays empty.
    if (graphics_.textFont.empty() && platform_.fonts) {
        graphics_.textFont = startupTextFont(fontList(*platform_.fonts));
    }
}

// The counter's rate comes from the platform, so the clock and the frame
// statistics never wait for the measurement.
void Runtime::detectProcessor() {
    // Detection comes first because the lines below read its result. It runs again for the menu's
    // automatic detection.
    cpu_.detect(*platform_.measuringClock);
    bool counter = cpu_.identification().hasTsc;
    clock_.useCycleCounter = counter;
    // The display's stamps follow the same flag as the game clock, so both change between cycles
    // and the other time source together.
    display_.state.stampsInCycles = counter;
    display_.state.cpuClockHz = static_cast<std::int32_t>(platform_.clock->cyclesPerSecond());
    graphics_.effectKernels = &chooseEffectKernels();
    graphics_.processorHasMmx = cpu_.identification().hasMmx;
}

void Runtime::showMainWindow() { platform_.window->show(); }

EnvironmentSettings Runtime::environment() {
    return {display_.state, graphics_, soundSettings_, settings_};
}

void Runtime::saveSettings() {
    writeSettingsFile(environment(), platform_.registry.get(), engine_);
}

ExitStatus Runtime::run(const RunOptions& options) {
    // Stored first, because the helpers below and the Host methods read options_ rather than the
    // argument.
    options_ = options;
    // Opened before the main loop so that the dump can begin at game time 0.
    startAudioDump();
    ExitStatus status = runMainLoop();
    // This and the screenshot follow whatever the exit status is, a failed start included.
    finishMedia(media_, clock_.gameClock());
    writeFinalScreenshot();
    return status;
}

ExitStatus Runtime::runMainLoop() {
    const RunOptions& options = options_;
    startDisplay(display_);
    // Needs the display started, since the check marks are taken from its state.
    mainWindow_.refreshMenu();
    if (!startRootTask(engine_, "autoexec")) {
        warningBox(engine_, sjis("起動時のエラー"),
                   sjis("起動時に必要なファイル(autoexec.o)が読めません\n"
                        "インストールしたフォルダに異常がないか\n"
                        "またはＣＤがちゃんと挿入されているか\n確認し直してみてください"));
        // Leaves before the running marker is written and before the first turn.
        return kExitStartupFailed;
    }
    writeRunningMarker(environment());
    platform_.window->closeTextInput();  // the input method's status window, as at every start
    bool commandsIssued = false;
    // A turn that returns false ends the run as normal, even if it would also have reached the
    // turn limit.
    for (long turns = 0; runTurn(engine_);) {
        if (!commandsIssued) {
            commandsIssued = true;
            for (std::int32_t id : options.menuCommands)
                mainWindow_.menuCommand(id);
        }
        // With maxTurns 1 the first turn runs, the menu commands are issued, and then the limit is
        // met. With 0 the turns are not counted at all.
        if (options.maxTurns > 0 && ++turns >= options.maxTurns) {
            // Closes without the question box, but still saves the settings.
            closeMainWindow();
            return kExitTurnLimit;
        }
    }
    return kExitNormal;
}

platform::LocalTime Runtime::localTime() { return platform_.clock->localTime(); }

void Runtime::pumpMessages() {
    // Once the window is destroyed its events are no longer pumped, while the media still are.
    if (mainWindow_.exists()) events_.pump(mainWindow_);
    pumpMedia(media_);
}

void Runtime::startAudioDump() {
    // A dump that cannot be opened is reported on the error stream and the run goes on without it.
    if (options_.audioDump.empty()) return;
    std::string error;
    if (!media_.output.dumpTo(options_.audioDump, error)) {
        std::cerr << "korvex: cannot write " << options_.audioDump.string() << ": " << error
                  << "\n";
    }
}

bool Runtime::waitForEvents(std::int32_t deadline) {
    // Returns false at once when the window is gone, without waiting for the deadline.
    return mainWindow_.exists() && events_.waitUntil(deadline);
}

// A page-flipping full screen shows the desktop's surface while the box is
// up, so that the box is seen.
platform::BoxAnswer Runtime::messageBox(platform::BoxKind kind, platform::BoxButtons buttons,
                                        std::string_view caption, std::string_view text) {
    DisplayState& state = display_.state;
    // Kept so that the mode can be restored below. In full screen a flipMode of 0 becomes 1 while
    // the box is up and 0 again afterwards; other modes pass through unchanged.
    std::int32_t flipMode = state.flipMode;
    if (state.screenMode == kModeFullScreen && flipMode == 0) {
        if (usesDirectDraw(state)) platform_.surfaces->flipToGdiSurface();
        state.flipMode = 1;
    }
    // Callers pass Shift-JIS, while the platform's boxes take UTF-8.
    platform::BoxAnswer answer = platform_.boxes->show(kind, buttons, platform::sjisToUtf8(caption),
                                                       platform::sjisToUtf8(text));
    state.flipMode = flipMode;
    return answer;
}

const platform::RgbImage& Runtime::shownPicture() const { return korvex::shownPicture(display_); }

void Runtime::setWindowTitle(std::string_view title) {
    platform_.window->setTitle(platform::sjisToUtf8(title));
}

// While a movie plays only the movie window is painted (a repaint of the
// window, say).
bool Runtime::updateScreen() {
    if (!options_.screenUpdates || repaintMovie(media_)) return false;
    // korvex::updateScreen can succeed without presenting, so the count is compared before and
    // after, and a frame is dumped only when it has changed.
    std::int64_t presents = display_.state.presentCount;
    if (!korvex::updateScreen(display_)) return false;
    if (display_.state.presentCount != presents) dumpFrame();
    return true;
}

std::optional<std::int32_t> Runtime::nextScreenUpdate(std::int32_t now) {
    // No value means that the screen has no update to wait for.
    if (!options_.screenUpdates || !graphics_.screen) return std::nullopt;
    return screenUpdateDue(display_, now);
}

std::optional<std::int32_t> Runtime::nextMediaEvent(std::int32_t now) {
    return korvex::nextMediaEvent(media_, now);
}

void Runtime::dumpFrame() {
    if (options_.dumpFrames.empty()) return;
    char name[32];
    // Five digits with leading zeros: counter 42 gives frame-00042.png. Presents made under the
    // same counter share one name.
    std::snprintf(name, sizeof name, "frame-%05d.png", static_cast<int>(engine_.frameCounter));
    std::error_code ec;
    // This overload reports through ec instead of throwing. If the folder cannot be made, the
    // write below fails and prints the message.
    std::filesystem::create_directories(options_.dumpFrames, ec);
    std::string error;
    if (!platform::writePng(options_.dumpFrames / name, shownPicture(), error)) {
        std::cerr << "korvex: cannot write " << (options_.dumpFrames / name).string() << ": "
                  << error << "\n";
    }
}

void Runtime::writeFinalScreenshot() {
    if (options_.finalScreenshot.empty()) return;
    std::string error;
    // A failed write is only reported; the exit status stays that of the main loop.
    if (!platform::writePng(options_.finalScreenshot, shownPicture(), error)) {
        std::cerr << "korvex: cannot write " << options_.finalScreenshot.string() << ": " << error
                  << "\n";
    }
}

void Runtime::readMousePosition() { korvex::readMousePosition(input_); }

// Takes the path without a question, and does nothing when the window is already destroyed.
void Runtime::closeMainWindow() { mainWindow_.close(); }

}  // namespace korvex
