#pragma once
// The runtime's command line: the game's program folder as a plain token,
// the game's own option -cd, and our options, which start with two dashes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

struct CommandLine {
    std::filesystem::path gameFolder = ".";  // the program folder; the last token wins
    std::string discProbe = "save\\b.txt";   // file that identifies the game disc
    bool headless = false;
    long maxTurns = 0;
    std::filesystem::path finalScreenshot;   // --final-screenshot FILE.png
    std::filesystem::path dumpFrames;        // --dump-frames DIR
    bool showFrameRate = false;              // --show-frame-rate
    std::vector<std::int32_t> menuCommands;  // --menu ID[,ID...]
    std::filesystem::path audioDump;         // --audio-dump FILE.wav
    bool help = false;
    bool version = false;
    std::string error;  // set when the command line cannot be used
};

// Parses the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace korvex
