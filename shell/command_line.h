#pragma once
// The runtime's command line: the game's program folder as a plain token,
// the game's own option -cd, and our options, which start with two dashes.
// The game's tokens follow the rules of its own system: an argument holding
// a double quote is split at blanks outside quotes and loses its quotes (as
// when a launcher passes a whole command line), and a token is at most 259
// bytes; other arguments are one token each, as the shell grouped them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

struct CommandLine {
    std::filesystem::path gameFolder = ".";         // the program folder; the last token wins
    std::string discProbe = "save\\b.txt";          // file that identifies the game disc
    std::optional<std::filesystem::path> discRoot;  // --disc DIR: the disc's root
    bool headless = false;
    long maxTurns = 0;
    std::filesystem::path finalScreenshot;   // --final-screenshot FILE.png
    std::filesystem::path dumpFrames;        // --dump-frames DIR
    bool showFrameRate = false;              // --show-frame-rate
    std::vector<std::int32_t> menuCommands;  // --menu ID[,ID...]
    // --register GAMEDIR [--inst-mode N] and --unregister: the registry key
    // written as an installer would, or removed; no game is played.
    std::optional<std::filesystem::path> registerFolder;
    int instMode = 3;
    bool unregister = false;
    std::filesystem::path audioDump;         // --audio-dump FILE.wav
    std::optional<std::uint64_t> randomInput;  // --random-input SEED
    bool help = false;
    bool version = false;
    std::string error;  // set when the command line cannot be used
};

// Parses the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace korvex
