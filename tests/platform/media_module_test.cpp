// The media module (FFmpeg and FluidSynth) is loaded at its first use from
// lib/korvex/ beside the program; a program without it still runs, silent,
// and says why once.
#include "platform/media_module.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_game.h"
#include "support/wait_until.h"
#include "tools/media/midi_writer.h"
#include "tools/media/wave_writer.h"

namespace korvex {
namespace {

TEST(MediaModule, IsFoundInTheBuildFolderAndLoadedOnce) {
    std::filesystem::path file = platform::installedMediaModule();
    EXPECT_EQ(file, std::filesystem::path(KORVEX_BINARY_DIR) / "lib/korvex/libkorvex_media.so");
    std::string error;
    const platform::MediaModule* module = platform::mediaModule(error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(platform::mediaModule(error), module);
}

// The program copied without its lib folder: a wave and a MIDI song play
// silently, the missing module is told on one line, the SoundFont box
// tells the music is silent, and the run ends normally.
TEST(MediaModule, AProgramWithoutItRunsSilentlyAndSaysWhyOnce) {
    testing::TempGame copy;
    std::filesystem::create_directories(copy.root() / "bin");
    std::filesystem::create_directories(copy.root() / "share/korvex");
    std::filesystem::copy_file(std::string(KORVEX_BINARY_DIR) + "/korvex",
                               copy.root() / "bin/korvex");
    std::filesystem::copy_file(std::string(KORVEX_BINARY_DIR) + "/share/korvex/fonts.conf",
                               copy.root() / "share/korvex/fonts.conf");
    testing::TempGame game;
    game.writeFile("wave/a.wav", tools::toneWave(440, 22050, 1, 16, 2205));
    tools::MidiTrackEvents track = tools::notesTrack(0, 0, {{0, 96, 60, 110}});
    game.writeFile("midi/m.mid", tools::encodeMidiFile(480, {track}, 480));
    game.writeScript("autoexec", R"(
        call wave "a" 0 0 0 0
        call wait 100
        call wave "a" 0 0 0 0
        call midiplay "m" 0
        call wait 100
        call end
    )");
    std::string command = testing::quoted(copy.root() / "bin/korvex") + " --headless " +
                          testing::quoted(game.root()) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    const std::string told = "korvex: the media module cannot be loaded (";
    ASSERT_NE(out.find(told), std::string::npos) << out;
    EXPECT_EQ(out.find(told, out.find(told) + 1), std::string::npos) << out;  // once
    EXPECT_NE(out.find("; sounds, music and movies are off\n"), std::string::npos) << out;
    EXPECT_NE(out.find("box\twarning\tＭＩＤＩ再生"), std::string::npos) << out;
}

// The shared objects mapped into process `pid`, one path a line.
std::string mappedFiles(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str();
}

// FFmpeg and FluidSynth are not part of the program's start: at its first
// picture (the first dumped frame is a pipe it blocks on) none of them is
// mapped; the sound that follows loads them and plays. The maps are read
// while the program waits in the pipe's open: once it is open the program
// goes on at once, and on a busy machine it reached the sound before this
// test looked.
TEST(MediaModule, IsNotLoadedBeforeTheFirstPicture) {
    testing::TempGame game;
    std::filesystem::create_directories(game.root() / "parts");
    std::filesystem::copy_file(std::string(KORVEX_BINARY_DIR) + "/demo/parts/sysfont.bmp",
                               game.root() / "parts" / "sysfont.bmp");
    game.writeFile("wave/a.wav", tools::toneWave(440, 22050, 1, 16, 2205));
    game.writeScript("autoexec", R"(
        call screen 64 48 32 4
        call wait 200
        call wave "a" 0 0 0 0
        call wait 200
        call end
    )");
    testing::TempGame frames;
    std::filesystem::path first = frames.root() / "frame-00001.png";
    ASSERT_EQ(mkfifo(first.c_str(), 0600), 0);
    std::string program = std::string(KORVEX_BINARY_DIR) + "/korvex";
    std::string folder = frames.root().string(), gameFolder = game.root().string();
    std::vector<char*> argv{program.data(),
                            const_cast<char*>("--headless"),
                            const_cast<char*>("--dump-frames"),
                            folder.data(),
                            gameFolder.data(),
                            nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    auto waitsForTheReader = [&] {
        std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
        std::string where;
        std::getline(wchan, where);
        return where == "wait_for_partner";  // the kernel's wait in a pipe's open
    };
    EXPECT_TRUE(testing::waitUntil(waitsForTheReader, std::chrono::seconds(30),
                                   std::chrono::milliseconds(5)));
    std::string mapped = mappedFiles(pid);
    int picture = open(first.c_str(), O_RDONLY);  // returns once korvex writes it
    ASSERT_GE(picture, 0);
    char buffer[4096];
    while (read(picture, buffer, sizeof buffer) > 0) {
    }
    close(picture);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(mapped.find("/korvex"), std::string::npos) << mapped;
    for (const char* library : {"libkorvex_media", "libavcodec", "libavformat", "libfluidsynth"}) {
        EXPECT_EQ(mapped.find(library), std::string::npos) << library;
    }
}

}  // namespace
}  // namespace korvex
