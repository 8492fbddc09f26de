#pragma once
// One run of a game: the platform services, the game clock, the engine and
// every subsystem, wired together. The Runtime is the engine's Host; its
// MainWindow receives the main window's events.
#include <filesystem>
#include <memory>

#include "display/display.h"
#include "graphics/graphics.h"
#include "media/media.h"
#include "media/sound_settings.h"
#include "platform/platform.h"
#include "script/engine.h"
#include "shell/cpu_detection.h"
#include "shell/environment_settings.h"
#include "shell/event_pump.h"
#include "shell/game_clock.h"
#include "shell/input.h"
#include "shell/main_window.h"
#include "shell/shell_settings.h"

namespace korvex {

// Exit statuses of the runtime (see docs/command-line.md).
enum ExitStatus : int {
    kExitNormal = 0,
    kExitOtherCopy = 1,
    kExitUsage = 2,
    kExitTurnLimit = 3,
    kExitStartupFailed = 4,
};

struct RunOptions {
    // End the run as a quit request would after this many main-loop turns;
    // 0 for no limit.
    long maxTurns = 0;
    // When set: the screen as last presented is written here as a PNG file
    // when the run ends.
    std::filesystem::path finalScreenshot;
    // When set: every present is written into this folder as
    // frame-NNNNN.png, NNNNN being the frame counter.
    std::filesystem::path dumpFrames;
    // Off: the main loop runs as if no screen existed (no composition, no
    // present, the frame counter still), for tests that look at the
    // screen's state as the scripts left it.
    bool screenUpdates = true;
    // Menu commands issued in order after the first main-loop turn (once
    // the game had its first step, which usually makes its screen).
    std::vector<std::int32_t> menuCommands;
    // When set: the final mix is written here as a WAVE file (44100 Hz stereo
    // 16-bit PCM from game time 0), complete when the run ends.
    std::filesystem::path audioDump;
};

class Runtime final : public Host {
public:
    Runtime(platform::Platform platform, std::filesystem::path programFolder);
    ~Runtime() override;

    Engine& engine() { return engine_; }
    GameClock& clock() { return clock_; }
    Graphics& graphics() { return graphics_; }
    // The processor, its measured clock included (waits for the measurement).
    CpuInfo& cpu() { return cpu_.info(); }
    // Its identification and type, without waiting for the measurement.
    const CpuInfo& cpuIdentification() const { return cpu_.identification(); }
    // The CPU type of the menu, to set without waiting for the measurement.
    std::int32_t& cpuType() { return cpu_.type(); }
    Display& display() { return display_; }
    ShellSettings& settings() { return settings_; }
    SoundSettings& soundSettings() { return soundSettings_; }
    Media& media() { return media_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    MainWindow& mainWindow() { return mainWindow_; }
    platform::Window& window() { return *platform_.window; }
    platform::Dialogs& dialogs() { return *platform_.dialogs; }
    platform::FontService* fonts() { return platform_.fonts.get(); }
    // What the window shows now.
    const platform::RgbImage& shownPicture() const;

    platform::Platform& platform() { return platform_; }
    // The settings of every subsystem as the settings file and registry see them.
    EnvironmentSettings environment();

    // CPU detection (its clock measured in the background), then the game
    // clock's source from it; at start-up and for the menu's automatic
    // detection.
    void detectProcessor();
    // Shows the main window (it is made hidden, so that nothing of it is
    // seen before start-up got that far).
    void showMainWindow();
    // The settings file and the registry key, as the main loop's end and
    // the quit command write them (only with a registry key).
    void saveSettings();

    // An empty text font setting becomes the first installed Mincho face of
    // the MS names, else the first Gothic one (the font list's order).
    void chooseStartupFont();

    // Starts the display, loads autoexec into the root task, marks the
    // settings file as running and runs the main loop to its end.
    ExitStatus run(const RunOptions& options);

    // Host
    std::int32_t gameClock() override { return clock_.gameClock(); }
    platform::LocalTime localTime() override;
    void pumpMessages() override;
    bool waitForEvents(std::int32_t deadline) override;
    platform::BoxAnswer messageBox(platform::BoxKind kind, platform::BoxButtons buttons,
                                   std::string_view caption, std::string_view text) override;
    void setWindowTitle(std::string_view title) override;
    bool updateScreen() override;
    std::optional<std::int32_t> nextScreenUpdate(std::int32_t now) override;
    std::optional<std::int32_t> nextMediaEvent(std::int32_t now) override;
    void readMousePosition() override;
    void closeMainWindow() override;

private:
    ExitStatus runMainLoop();
    // Opens the audio dump when one was asked for.
    void startAudioDump();
    // Writes the present just made when frames are dumped.
    void dumpFrame();
    // Writes the final screenshot when one was asked for.
    void writeFinalScreenshot();

    platform::Platform platform_;
    GameClock clock_;
    Engine engine_;
    DetectedCpu cpu_;
    Graphics graphics_;
    Display display_;
    ShellSettings settings_;
    SoundSettings soundSettings_;
    Media media_;
    Input input_;
    MainWindow mainWindow_{*this};
    RunOptions options_;
    EventPump events_;
};

}  // namespace korvex
